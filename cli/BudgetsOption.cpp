// SPDX-License-Identifier: MIT
#include "cli/BudgetsOption.h"

#include <fstream>
#include <iterator>
#include <ostream>

#include "report/Baseline.h"
#include "report/BudgetFile.h"

namespace pagetally::cli {
namespace {

bool ReadWhole(const std::string& name, std::string& text) {
  std::ifstream file(name, std::ios::binary);
  if (!file) return false;
  text.assign(std::istreambuf_iterator<char>(file), {});
  return !file.bad();
}

}  // namespace

std::string CheckOptionsOf(const ReportArguments& arguments, report::CheckOptions& checks,
                           std::ostream& err) {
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
    std::string text;
    if (!ReadWhole(*arguments.baseline, text)) {
      return "--baseline: cannot read '" + *arguments.baseline + "'";
    }
    report::ParsedBaseline parsed = report::ParseBaseline(text);
    if (!parsed.error.empty()) return "--baseline: '" + *arguments.baseline + "' " + parsed.error;
    if (parsed.report.site != arguments.site.has_value()) {
      return "--baseline: '" + *arguments.baseline + "' is the report of " +
             (parsed.report.site ? "a site, not of a document" : "a document, not of a site");
    }
    checks.baseline = std::move(parsed.report);
    checks.baselineFile = *arguments.baseline;
  }
  if (!arguments.budgets) return {};
  const std::string& name = *arguments.budgets;
  std::string text;
  if (!ReadWhole(name, text)) return "--budgets: cannot read '" + name + "'";
  report::ParsedBudgetFile parsed = report::ParseBudgetFile(text);
  if (!parsed.error.empty()) return "--budgets: '" + name + "' " + parsed.error;
  if (parsed.file.hasTimings) {
    err << "pagetally-report: --budgets: timings need a browser; they are not checked\n";
  }
  checks.budgets = std::move(parsed.file);
  return {};
}

}  // namespace pagetally::cli
