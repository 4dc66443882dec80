// SPDX-License-Identifier: MIT
#pragma once

#include <iosfwd>
#include <string_view>
#include <vector>

#include "cli/ExitStatus.h"

namespace pagetally::cli {

// The whole command: parses `args` (without the program name), prints the help or a usage
// error, and runs the report of a document or of a site on this host's file system.
// Output that does not reach `out` in full is reported on `err` with kExitUsage. With
// `leaveToExit`, for the process's own run, a site run's large structures are left to the
// process's exit instead of freed (RunSiteReport).
int ReportMain(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err,
               bool progressOnTerminal = false, bool leaveToExit = false);

}  // namespace pagetally::cli
