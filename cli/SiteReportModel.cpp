/*
 * Turns the result of a site scan and the command line into the model that the report writers
 * read. BuildSiteReportModel orders the pages, shortens the paths of shared files and counts the
 * pages over the budget and those with absent files.
 */
#include "cli/SiteReportModel.h"

#include <utility>

namespace pagetally::cli {
namespace {

site::PageColumn ColumnOf(ReportArguments::BudgetColumn column) {
  switch (column) {
    case ReportArguments::BudgetColumn::Gzip:
      return site::PageColumn::Gzip;
    case ReportArguments::BudgetColumn::Br:
      return site::PageColumn::Br;
    case ReportArguments::BudgetColumn::Raw:
      break;
  }
  return site::PageColumn::Raw;
}

}  // namespace

std::string_view ColumnKey(site::PageColumn column) {
  switch (column) {
    case site::PageColumn::Gzip:
      return "gzip";
    case site::PageColumn::Br:
      return "br";
    case site::PageColumn::Raw:
      break;
  }
  return "raw";
}

std::string ShownFromFolder(const std::string& hostPath, const std::string& folder) {
  const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
  return hostPath.starts_with(prefix) ? hostPath.substr(prefix.size()) : hostPath;
}

SiteReportModel BuildSiteReportModel(site::SiteScanResult site, std::string folder,
                                     const ReportArguments& arguments) {
  std::vector<site::SitePage>& pages = site.pages;
  SiteReportModel model;
  model.extensions = arguments.extensions;
  model.encodings = arguments.compressed;
  model.extendedRules = arguments.refs == ReportArguments::Refs::Extended;
  // Comes before the moves below: it needs the scan result, whose pages are moved out there, and
  // `folder`, which is moved next.
  for (site::SharedFile& file : site::MostSharedFiles(site, kSiteListedFiles)) {
    model.shared.push_back({ShownFromFolder(file.hostPath, folder), file.pages, file.length});
  }
  model.folder = std::move(folder);
  model.pages.reserve(pages.size());
  for (const site::SitePage* page : site::HeaviestFirst(pages)) {
    // The pointers lead into `pages`, so the distance from its start is the index of the page to
    // move; `pages` must not be resized until the loop ends.
    model.pages.push_back(std::move(pages[static_cast<std::size_t>(page - pages.data())]));
  }

  if (arguments.budget) {
    SiteBudget& budget = model.budget.emplace();
    budget.bytes = *arguments.budget;
    budget.column = ColumnOf(arguments.budgetOn);
    for (const site::SitePage& page : model.pages) budget.over += budget.Fails(page) ? 1 : 0;
  }
  // Counts pages, not files: a page with three absent files adds 1.
  for (const site::SitePage& page : model.pages) model.absentPages += page.absent > 0 ? 1 : 0;
  model.failOnAbsent = arguments.failOn.absent;
  return model;
}

}  // namespace pagetally::cli
