// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/Baseline.h"
#include "report/BudgetFile.h"
#include "site/EntryTexts.h"
#include "transfer/TransferSizes.h"

namespace pagetally::report {

// The checks that a run can be asked to make; each one that is asked gives a verdict.
enum class CheckKind {
  Budget,  // a total (or, with a budget file, a type's size or count) over its limit
  Absent,  // entries absent or unusable
  Audit,   // names that work only where the volume forgives them
  Growth,  // a total grown past --max-growth since the baseline
};

// Keys that stay the same whatever the interface language: "budget", "absent", "audit",
// "growth".
std::string_view CheckKey(CheckKind kind);

// A verdict's name where one kind has several: "budget", "budget script",
// "budget third-party count"; the key for the other checks.
std::string VerdictName(const struct Verdict& verdict);

// One thing that fails a check: an entry of a document, or a page of a site, or an entry
// of a site's page.
struct CheckFailure {
  int index = 0;     // for a document: the entry's place in the work list, 1-based
  std::string page;  // for a site: the page, below the site folder with "/"
  // The entry as the report shows it; empty for a page as a whole. Shared with the site's
  // record of it, so that a check of many long absent names holds no copies.
  site::EntryText entry;
  // Where the entry's reference stands: the referring file below the site folder (the
  // document's folder for one document) with "/", and its 1-based line and column (0
  // where not known). For a page as a whole, the page's own file and no line.
  std::string file;
  std::uint64_t line = 0;
  std::uint64_t column = 0;
  std::uint64_t figure = 0;  // its own figure: the page's total for a budget
  std::uint64_t limit = 0;   // a budget's limit for this page
  std::string detail;        // what is wrong with it, in keys: "unusable: directory"
};

// The outcome of one check, with its figure, its limit and what fails it.
struct Verdict {
  CheckKind kind = CheckKind::Budget;
  bool failed = false;
  // Budget: the checked total (for a site, the number of pages over the limit) and the
  // limit in bytes. Absent and audit: the number of entries that fail, and a limit of 0.
  std::uint64_t figure = 0;
  std::uint64_t limit = 0;
  transfer::SizeColumn column = transfer::SizeColumn::Raw;  // Budget: the column checked
  // Budget of a budget file (--budgets): the resource type it limits ("script", "total",
  // ...), and whether it limits the count of files rather than their bytes. Empty for
  // --budget. For a site, each page has the limit of its own budget (CheckFailure::limit)
  // and `limit` is 0.
  std::string resource;
  bool counts = false;
  std::vector<CheckFailure> failures;  // all of them, in report order
};

// What a run asks to be checked.
struct CheckOptions {
  std::optional<std::uint64_t> budget;  // bytes a document (each page of a site) may reach
  transfer::SizeColumn budgetOn = transfer::SizeColumn::Raw;
  bool failOnAbsent = false;
  bool failOnAudit = false;
  std::optional<BudgetFile> budgets;  // --budgets: limits by page path and resource type
  // --baseline: the earlier report, as the command line named it, and with --fail-on
  // growth the growth allowed on the column of --budget-on.
  std::optional<BaselineReport> baseline;
  std::string baselineFile;
  bool failOnGrowth = false;
  GrowthLimit maxGrowth;
};

// Whether any verdict failed: the run then exits with status 1.
bool AnyFailed(const std::vector<Verdict>& verdicts);

// The verdict of `kind`, if that check was made.
const Verdict* VerdictOf(const std::vector<Verdict>& verdicts, CheckKind kind);

// What a table for people shows of a report's rows: with --top N the N largest entries
// (pages), with --only-failures those that a check fails.
struct ReportView {
  std::optional<std::size_t> top;
  bool onlyFailures = false;
  bool any() const { return top.has_value() || onlyFailures; }
};

// How many failures the reasons on standard error and in Markdown name before "and N more".
inline constexpr std::size_t kListedFailures = 20;

}  // namespace pagetally::report
