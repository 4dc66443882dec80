#include "cli/BudgetsOption.h"

#include <fstream>
#include <iterator>
#include <ostream>

#include "report/BudgetFile.h"

namespace pagetally::cli {

std::string CheckOptionsOf(const ReportArguments& arguments, report::CheckOptions& checks,
                           std::ostream& err) {
  checks.budget = arguments.budget;
  checks.budgetOn = arguments.budgetOn;
  checks.failOnAbsent = arguments.failOn.absent;
  checks.failOnAudit = arguments.failOn.audit;
  if (!arguments.budgets) return {};
  const std::string& name = *arguments.budgets;
  std::ifstream file(name, std::ios::binary);
  if (!file) return "--budgets: cannot read '" + name + "'";
  const std::string text{std::istreambuf_iterator<char>(file), {}};
  if (file.bad()) return "--budgets: cannot read '" + name + "'";
  report::ParsedBudgetFile parsed = report::ParseBudgetFile(text);
  if (!parsed.error.empty()) return "--budgets: '" + name + "' " + parsed.error;
  if (parsed.file.hasTimings) {
    err << "pagetally-report: --budgets: timings need a browser; they are not checked\n";
  }
  checks.budgets = std::move(parsed.file);
  return {};
}

}  // namespace pagetally::cli
