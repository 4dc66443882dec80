// SPDX-License-Identifier: MIT
#include "report/SiteReport.h"

#include <utility>

#include "report/BaselineChecks.h"
#include "report/BudgetChecks.h"
#include "report/Checks.h"
#include "report/ResourceType.h"

namespace pagetally::report {

std::string ShownFromFolder(const std::string& hostPath, const std::string& folder) {
  const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
  return hostPath.starts_with(prefix) ? hostPath.substr(prefix.size()) : hostPath;
}

namespace {

// Puts `pages` in `order` (pointers to each of them once) where they are, cycle by cycle:
// a second block of tens of thousands of pages would cost its memory's first touch too.
void PutInOrder(std::vector<site::SitePage>& pages,
                const std::vector<const site::SitePage*>& order) {
  std::vector<std::uint32_t> from(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    from[i] = static_cast<std::uint32_t>(order[i] - pages.data());
  }
  std::vector<bool> placed(pages.size(), false);
  for (std::size_t start = 0; start < pages.size(); ++start) {
    if (placed[start] || from[start] == start) continue;
    site::SitePage held = std::move(pages[start]);
    std::size_t slot = start;
    for (;;) {
      placed[slot] = true;
      const std::size_t next = from[slot];
      if (next == start) break;
      __builtin_prefetch(&pages[from[next]]);  // the page after the next one, asked ahead
      pages[slot] = std::move(pages[next]);
      slot = next;
    }
    pages[slot] = std::move(held);
  }
}

// Each page's files by type, in the column that the budgets are checked on.
std::vector<BudgetedPage> BudgetedPages(const site::SiteScanResult& site,
                                        transfer::SizeColumn column) {
  std::vector<BudgetedPage> pages;
  for (const site::SitePage& page : site.pages) {
    BudgetedPage& budgeted = pages.emplace_back();
    budgeted.shown = page.document->shown;
    budgeted.path = "/" + budgeted.shown;
    for (const site::PageFile& file : page.files) {
      const site::PulledFile& pulled = site.files[file.place];
      const site::FileFacts& facts = site.facts[file.place];
      const std::uint64_t bytes =
          column == transfer::SizeColumn::Gzip ? facts.gzip.value_or(pulled.length)
          : column == transfer::SizeColumn::Br ? facts.br.value_or(pulled.length)
                                               : pulled.length;
      budgeted.tally.AddFile(TypeOfResource(file.rule, facts.head, pulled.hostPath), bytes);
    }
    for (std::size_t i = 0; i < page.externals; ++i) budgeted.tally.AddExternal();
  }
  return pages;
}

}  // namespace

SiteReport BuildSiteReport(site::SiteScanResult&& site, std::string folder, std::string lang,
                           const SiteReportOptions& options) {
  // Budgets by type read the scan's file table, which the report does not keep.
  std::vector<BudgetedPage> budgeted;
  if (options.checks.budgets) budgeted = BudgetedPages(site, options.checks.budgetOn);
  std::vector<site::SitePage>& pages = site.pages;
  SiteReport report;
  report.lang = std::move(lang);
  report.extensions = options.extensions;
  report.encodings = options.encodings;
  report.extendedRules = options.extendedRules;
  report.givenFolder = options.givenFolder;
  report.view = options.view;
  for (site::SharedFile& file : site::MostSharedFiles(site, kSiteListedFiles)) {
    report.shared.push_back({ShownFromFolder(file.hostPath, folder), file.pages, file.length});
  }
  report.folder = std::move(folder);
  PutInOrder(pages, site::HeaviestFirst(pages));
  report.pages = std::move(pages);

  if (options.checks.budget) {
    SiteBudget& budget = report.budget.emplace();
    budget.bytes = *options.checks.budget;
    budget.column = options.checks.budgetOn;
    for (const site::SitePage& page : report.pages) budget.over += budget.Fails(page) ? 1 : 0;
  }
  for (const site::SitePage& page : report.pages) report.absentPages += page.absent > 0 ? 1 : 0;
  if (options.checks.baseline) {
    report.baseline = CompareSite(report, *options.checks.baseline, options.checks.baselineFile);
  }
  report.verdicts = CheckSite(report, options.checks);
  if (options.checks.budgets) {
    // After --budget's verdict, before the absent one: the order of every format.
    std::vector<Verdict> byType =
        SiteBudgetVerdicts(*options.checks.budgets, budgeted, options.checks.budgetOn);
    const auto at =
        report.verdicts.begin() + (VerdictOf(report.verdicts, CheckKind::Budget) ? 1 : 0);
    report.verdicts.insert(at, byType.begin(), byType.end());
  }
  report.failOnAbsent = options.checks.failOnAbsent;
  report.skipped = SkippedOfSite(options.skippedPaths, site.skipped, report.lang);
  report.failOnSkipped = options.failOnSkipped;
  report.column = options.checks.budgetOn;
  return report;
}

}  // namespace pagetally::report
