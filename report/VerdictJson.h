// SPDX-License-Identifier: MIT
#pragma once

#include "report/JsonMembers.h"
#include "report/Verdicts.h"

namespace pagetally::report {

// A verdict's own members, which the JSON report's checks and the SARIF log's properties
// both write: the check, whether it failed, its figure and limit, the column a budget
// checks, and a budget file's resource type and measure.
void WriteVerdictMembers(const Verdict& verdict, JsonMembers& members);

}  // namespace pagetally::report
