// SPDX-License-Identifier: MIT
#include "cli/BudgetsOption.h"

#include <ostream>

#include "cli/OptionFile.h"
#include "report/Baseline.h"
#include "report/BudgetFile.h"

namespace pagetally::cli {

// Turns the check arguments into CheckOptions and returns an empty string on success, or the
// message for the first problem met. Plain values are copied first, then the growth limit, the
// baseline and the budget file are handled in that order, so a malformed limit is reported before
// either file is read. An error leaves checks partly filled, so the returned text must be tested
// before checks is used.
std::string CheckOptionsOf(const ReportArguments& arguments, const fs::FileSystem& fileSystem,
                           report::CheckOptions& checks, std::ostream& err) {
  checks.budget = arguments.budget;
  checks.budgetOn = arguments.budgetOn;
  checks.failOnAbsent = arguments.failOn.absent;
  checks.failOnAudit = arguments.failOn.audit;
  checks.failOnGrowth = arguments.failOn.growth;
  if (arguments.maxGrowth) {
    const std::optional<report::GrowthLimit> limit = report::ParseGrowthLimit(*arguments.maxGrowth);
    if (!limit) return "--max-growth takes BYTES or N%, not '" + *arguments.maxGrowth + "'";
    checks.maxGrowth = *limit;
  }
  if (arguments.baseline) {
    const OptionFileText read = ReadOptionFile(fileSystem, *arguments.baseline);
    if (!read.ok()) return UnreadableOptionFile("--baseline", *arguments.baseline, read);
    report::ParsedBaseline parsed = report::ParseBaseline(read.text);
    if (!parsed.error.empty()) return "--baseline: '" + *arguments.baseline + "' " + parsed.error;
    // Both sides are booleans: a site baseline with no site argument gives true != false and is
    // refused.
    if (parsed.report.site != arguments.site.has_value()) {
      return "--baseline: '" + *arguments.baseline + "' is the report of " +
             (parsed.report.site ? "a site, not of a document" : "a document, not of a site");
    }
    checks.baseline = std::move(parsed.report);
    checks.baselineFile = *arguments.baseline;
  }
  if (!arguments.budgets) return {};
  const std::string& name = *arguments.budgets;
  const OptionFileText read = ReadOptionFile(fileSystem, name);
  if (!read.ok()) return UnreadableOptionFile("--budgets", name, read);
  report::ParsedBudgetFile parsed = report::ParseBudgetFile(read.text);
  if (!parsed.error.empty()) return "--budgets: '" + name + "' " + parsed.error;
  // Timings only cause a note on err; the parsed file is still stored and the result stays empty.
  if (parsed.file.hasTimings) {
    err << "pagetally-report: --budgets: timings need a browser; they are not checked\n";
  }
  checks.budgets = std::move(parsed.file);
  return {};
}

}  // namespace pagetally::cli
