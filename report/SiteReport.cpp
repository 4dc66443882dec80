#include "report/SiteReport.h"

#include <utility>

#include "report/Checks.h"

namespace pagetally::report {

std::string ShownFromFolder(const std::string& hostPath, const std::string& folder) {
  const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
  return hostPath.starts_with(prefix) ? hostPath.substr(prefix.size()) : hostPath;
}

SiteReport BuildSiteReport(site::SiteScanResult site, std::string folder, std::string lang,
                           const SiteReportOptions& options) {
  std::vector<site::SitePage>& pages = site.pages;
  SiteReport report;
  report.lang = std::move(lang);
  report.extensions = options.extensions;
  report.encodings = options.encodings;
  report.extendedRules = options.extendedRules;
  report.givenFolder = options.givenFolder;
  for (site::SharedFile& file : site::MostSharedFiles(site, kSiteListedFiles)) {
    report.shared.push_back({ShownFromFolder(file.hostPath, folder), file.pages, file.length});
  }
  report.folder = std::move(folder);
  report.pages.reserve(pages.size());
  for (const site::SitePage* page : site::HeaviestFirst(pages)) {
    report.pages.push_back(std::move(pages[static_cast<std::size_t>(page - pages.data())]));
  }

  if (options.checks.budget) {
    SiteBudget& budget = report.budget.emplace();
    budget.bytes = *options.checks.budget;
    budget.column = options.checks.budgetOn;
    for (const site::SitePage& page : report.pages) budget.over += budget.Fails(page) ? 1 : 0;
  }
  for (const site::SitePage& page : report.pages) report.absentPages += page.absent > 0 ? 1 : 0;
  report.verdicts = CheckSite(report, options.checks);
  return report;
}

}  // namespace pagetally::report
