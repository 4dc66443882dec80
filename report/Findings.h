// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "report/DocumentReport.h"
#include "report/SiteReport.h"
#include "report/Verdicts.h"

namespace pagetally::report {

// One thing that a CI system shows beside the file it is about: an absent entry, an audit
// finding or a budget that a page exceeds, with where it stands and a message. The formats
// for CI systems (SARIF, JUnit, workflow commands) all read these.
struct Finding {
  CheckKind kind = CheckKind::Absent;
  // Whether a check that the run asked for counts it: it then fails the run ("error");
  // otherwise it is only shown ("warning").
  bool failsRun = false;
  CheckFailure where;  // page, entry, file, line and column
  std::string message;
};

// Each finding is built when it is visited and dropped after, so that many long names are
// never held as messages all at once.
using FindingVisitor = std::function<void(const Finding&)>;

// Absent and unusable entries, the audit's findings where it ran, and the budget's failure,
// in that order, each in report order.
void VisitDocumentFindings(const DocumentReport& report, const FindingVisitor& visit);
// Each page's absent and unusable entries, then the pages over the budget.
void VisitSiteFindings(const SiteReport& report, const FindingVisitor& visit);

// The rules of the findings: a key, a name, a one-line description and help text.
struct FindingRule {
  CheckKind kind;
  std::string_view name;
  std::string_view summary;
  std::string_view help;
};
const std::vector<FindingRule>& FindingRules();

}  // namespace pagetally::report
