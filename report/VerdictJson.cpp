// SPDX-License-Identifier: MIT
#include "report/VerdictJson.h"

namespace pagetally::report {

// Adds one verdict's members to a JSON object that the caller owns, leaving out those that do not
// apply to its kind.
void WriteVerdictMembers(const Verdict& verdict, JsonMembers& members) {
  members.Text(names::kCheck, CheckKey(verdict.kind));
  members.Bool(names::kFailed, verdict.failed);
  members.Number(names::kFigure, verdict.figure);
  members.Number(names::kLimit, verdict.limit);
  if (verdict.kind == CheckKind::Budget) {
    members.Text(names::kOn, transfer::SizeColumnKey(verdict.column));
  }
  // An empty resource means no budget file's limit, where `counts` says nothing.
  if (!verdict.resource.empty()) {
    members.Text(names::kResource, verdict.resource);
    members.Text(names::kMeasure, verdict.counts ? "count" : "size");
  }
}

}  // namespace pagetally::report
