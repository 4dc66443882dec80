// SPDX-License-Identifier: MIT
#pragma once

#include <iosfwd>
#include <string>

#include "cli/ReportArguments.h"
#include "report/Verdicts.h"

namespace pagetally::cli {

// The checks that the command line asks for; with --budgets, its file read and checked.
// The reason, for status 2, when the file cannot be read or is no budget file; else empty.
// A note goes to `err` when the file has timings, which need a browser.
std::string CheckOptionsOf(const ReportArguments& arguments, report::CheckOptions& checks,
                           std::ostream& err);

}  // namespace pagetally::cli
