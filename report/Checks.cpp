// SPDX-License-Identifier: MIT
#include "report/Checks.h"

#include "report/BaselineChecks.h"
#include "report/BudgetChecks.h"

namespace pagetally::report {
namespace {

// The entry's referring file from the document's folder, as the writers locate it.
std::string ReferrerPath(const DocumentReport& report, const ReportEntry& entry) {
  // Referrers count from 1, so 0 or less means that no entry refers to this one, and its own path
  // stands in.
  if (entry.referrer <= 0) return entry.path;
  const ReportEntry& referrer = report.entries[static_cast<std::size_t>(entry.referrer - 1)];
  // A referrer without a path is shown by its name, so the failure still says where the reference
  // stands.
  return referrer.path.empty() ? referrer.entry : referrer.path;
}

std::uint64_t DocumentTotal(const DocumentReport& report, transfer::SizeColumn column) {
  // The exact totals: the single-precision one stops counting small files past 2^24 bytes.
  switch (column) {
    // A compressed total that the report does not hold counts as 0 bytes.
    case transfer::SizeColumn::Gzip:
      return report.gzipBytes.value_or(0);
    case transfer::SizeColumn::Br:
      return report.brBytes.value_or(0);
    case transfer::SizeColumn::Raw:
      break;
  }
  return report.totalBytes;
}

}  // namespace

CheckFailure EntryFailure(const DocumentReport& report, const ReportEntry& entry) {
  CheckFailure failure;
  failure.index = entry.index;
  failure.entry = site::EntryText(entry.entry);
  failure.file = ReferrerPath(report, entry);
  // Line and column are places in the referring file. Without a referrer the file is the entry's
  // own path, where they would mean nothing, so both are 0.
  failure.line = entry.referrer > 0 ? entry.line : 0;
  failure.column = entry.referrer > 0 ? entry.column : 0;
  return failure;
}

CheckFailure SiteEntryFailure(const SiteReport& report, const site::SitePage& page,
                              const site::SiteAbsentEntry& entry) {
  CheckFailure failure;
  failure.page = page.document->shown;
  failure.entry = entry.entry;
  // An empty host means that the reference stands in the page itself.
  failure.file = entry.referrerHost.empty() ? page.document->shown
                                            : ShownFromFolder(entry.referrerHost, report.folder);
  failure.line = entry.line;
  failure.column = entry.column;
  failure.detail = StateDetail(entry.state, entry.reason);
  return failure;
}

std::string StateDetail(scan::EntryState state, scan::UnusableReason reason) {
  std::string detail(scan::StateKey(state));
  if (state == scan::EntryState::Unusable) detail += ": " + std::string(scan::ReasonKey(reason));
  return detail;
}

std::string AuditDetail(const EntryAudit& audit) {
  std::string detail;
  for (const AuditFinding finding : audit.findings) {
    // The separator depends on whether anything is written yet, so the first finding gets none.
    detail += (detail.empty() ? "" : ", ") + std::string(FindingKey(finding));
  }
  if (!audit.write.empty()) detail += ": write " + audit.write;
  if (!audit.twins.empty()) {
    // Twins may come with or without text before them: "case: write a/b.gif; case twins: A.gif,
    // a.gif", or "case twins: A.gif, a.gif" alone.
    detail += std::string(detail.empty() ? "" : "; ") + "case twins:";
    for (std::size_t i = 0; i < audit.twins.size(); ++i) {
      detail += (i ? ", " : " ") + audit.twins[i];
    }
  }
  return detail;
}

// The document's files by type, in the column that the budgets are checked on.
BudgetedPage BudgetedDocument(const DocumentReport& report, transfer::SizeColumn column) {
  BudgetedPage page;
  // Without entries there is no document to name, so the page goes back with nothing set or
  // tallied.
  if (report.entries.empty()) return page;
  // The first entry is the document itself. Its path gains a leading slash because the budget
  // patterns are matched against paths such as "/news/a.html".
  page.shown = report.entries.front().path;
  page.path = "/" + page.shown;
  for (const ReportEntry& entry : report.entries) {
    // Counted before the test for found files, which would otherwise skip external entries that
    // were not found; they add no byte count.
    if (entry.state == scan::EntryState::External) page.tally.AddExternal();
    if (!entry.found()) continue;
    // A file with no size in the chosen column weighs its plain size: 700 bytes without a gzip
    // size count as 700, not as 0.
    const std::uint64_t bytes = column == transfer::SizeColumn::Gzip
                                    ? entry.gzip.value_or(entry.size)
                                : column == transfer::SizeColumn::Br ? entry.br.value_or(entry.size)
                                                                     : entry.size;
    page.tally.AddFile(entry.type, bytes);
  }
  return page;
}

std::vector<Verdict> CheckDocument(const DocumentReport& report, const CheckOptions& options) {
  std::vector<Verdict> verdicts;
  if (options.budget) {
    // This reference into the vector holds only until the next verdict is added, which may move
    // the elements. Each check therefore finishes its verdict inside its own block.
    Verdict& budget = verdicts.emplace_back();
    budget.kind = CheckKind::Budget;
    budget.column = options.budgetOn;
    budget.figure = DocumentTotal(report, options.budgetOn);
    budget.limit = *options.budget;
    // Reaching the limit is allowed: with a limit of 1000, a total of 1000 passes and 1001 fails.
    budget.failed = budget.figure > budget.limit;
    // The document as a whole is over, so the one failure names its first entry, index 1. An empty
    // report can still fail, but then lists no failure.
    if (budget.failed && !report.entries.empty()) {
      CheckFailure& page = budget.failures.emplace_back();
      page.index = 1;
      page.entry = site::EntryText(report.entries.front().entry);
      page.file = report.entries.front().path;
      page.figure = budget.figure;
    }
  }
  if (options.budgets) {
    for (Verdict& verdict : DocumentBudgetVerdicts(
             *options.budgets, BudgetedDocument(report, options.budgetOn), options.budgetOn)) {
      verdicts.push_back(std::move(verdict));
    }
  }
  if (options.failOnAbsent) {
    Verdict& absent = verdicts.emplace_back();
    absent.kind = CheckKind::Absent;
    for (const ReportEntry& entry : report.entries) {
      // Other states, external among them, do not fail this check.
      if (entry.state != scan::EntryState::Absent && entry.state != scan::EntryState::Unusable) {
        continue;
      }
      CheckFailure& failure = absent.failures.emplace_back(EntryFailure(report, entry));
      failure.detail = StateDetail(entry.state, entry.reason);
    }
    // The figure is the number of failures, so a single one fails the check. It is taken after the
    // loop, when the list is complete.
    absent.figure = absent.failures.size();
    absent.failed = absent.figure > 0;
  }
  if (options.failOnAudit) {
    Verdict& audit = verdicts.emplace_back();
    audit.kind = CheckKind::Audit;
    for (const ReportEntry& entry : report.entries) {
      // An entry may have no audit or one without findings; neither is a failure.
      if (!entry.audit || entry.audit->empty()) continue;
      CheckFailure& failure = audit.failures.emplace_back(EntryFailure(report, entry));
      failure.detail = AuditDetail(*entry.audit);
    }
    audit.figure = audit.failures.size();
    audit.failed = audit.figure > 0;
  }
  // Without a baseline there is nothing to compare with, so no verdict is given at all, not even a
  // passing one.
  if (options.failOnGrowth && report.baseline) {
    Verdict& growth = verdicts.emplace_back(GrowthVerdict(*report.baseline, false, options));
    // Growth concerns the document as a whole, so each failure is pointed at its first entry. The
    // file is set first because the entry's text is made from it.
    for (CheckFailure& failure : growth.failures) {
      failure.file = report.entries.empty() ? "" : report.entries.front().path;
      failure.entry = site::EntryText(failure.file);
    }
  }
  return verdicts;
}

std::vector<Verdict> CheckSite(const SiteReport& report, const CheckOptions& options) {
  std::vector<Verdict> verdicts;
  if (options.budget) {
    Verdict& budget = verdicts.emplace_back();
    budget.kind = CheckKind::Budget;
    budget.column = options.budgetOn;
    budget.limit = *options.budget;
    // The limit holds for each page by itself, not for their sum. The figure then counts the pages
    // over it, where a single document's figure is in bytes: with a limit of 1000, pages of 900,
    // 1200 and 1500 give two failures and a figure of 2.
    for (const site::SitePage& page : report.pages) {
      const std::uint64_t total = site::PageTotal(page, options.budgetOn);
      if (total <= budget.limit) continue;
      CheckFailure& failure = budget.failures.emplace_back();
      failure.page = failure.file = page.document->shown;
      failure.figure = total;
    }
    budget.figure = budget.failures.size();
    budget.failed = budget.figure > 0;
  }
  if (options.failOnAbsent) {
    Verdict& absent = verdicts.emplace_back();
    absent.kind = CheckKind::Absent;
    for (const site::SitePage& page : report.pages) {
      // Failures are kept per page, so an entry listed as absent on two pages counts twice in the
      // figure.
      for (const site::SiteAbsentEntry& entry : page.absentEntries) {
        absent.failures.push_back(SiteEntryFailure(report, page, entry));
      }
    }
    absent.figure = absent.failures.size();
    absent.failed = absent.figure > 0;
  }
  if (options.failOnGrowth && report.baseline) {
    // Passes true where the check of a single document passes false, and takes the failures as
    // they come, without setting their file or entry.
    verdicts.push_back(GrowthVerdict(*report.baseline, true, options));
  }
  return verdicts;
}

}  // namespace pagetally::report
