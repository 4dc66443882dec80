// SPDX-License-Identifier: MIT
#pragma once

#include <iosfwd>
#include <string_view>
#include <vector>

#include "report/Verdicts.h"

namespace pagetally::cli {

// Writes why the run fails to `err` (report/FailureReasons.h), each control character in
// the names escaped as on a terminal: the names come from documents that anyone may write.
void WriteFailureReasons(const std::vector<report::Verdict>& verdicts, std::string_view lang,
                         bool site, std::ostream& err);

}  // namespace pagetally::cli
