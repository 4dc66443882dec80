// SPDX-License-Identifier: MIT
#pragma once

#include <iosfwd>
#include <string>

#include "cli/ReportArguments.h"
#include "platform/fs/FileSystem.h"
#include "report/Verdicts.h"

namespace pagetally::cli {

// The checks that the command line asks for; with --budgets and --baseline, their files
// read through `fileSystem` and checked. The reason, for status 2, when a file cannot be
// read or is not what its option takes; else empty. A note goes to `err` when the budget
// file has timings, which need a browser.
std::string CheckOptionsOf(const ReportArguments& arguments, const fs::FileSystem& fileSystem,
                           report::CheckOptions& checks, std::ostream& err);

}  // namespace pagetally::cli
