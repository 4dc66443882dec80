// SPDX-License-Identifier: MIT
#pragma once

#include <iosfwd>

#include "cli/ExitStatus.h"
#include "cli/ReportArguments.h"
#include "platform/fs/FileSystem.h"

namespace pagetally::cli {

// Runs the scan of `arguments.document` on `fileSystem` as a click on it in the window
// would: its directory becomes the current drive and directory and the scan directory,
// its name the first entry. Writes the report lines to `out`, one per line, and returns
// the exit status; a document that is missing, unreachable or no ordinary file, or a
// directory that cannot be made current, is reported on `err` with kExitUsage, and so is
// a document that the scan could not use, after its report. The budget is compared with
// the exact total of the lengths. With `showProgress`, `err` is a terminal that shows what
// a long scan is reading.
int RunReport(const ReportArguments& arguments, fs::FileSystem& fileSystem, std::ostream& out,
              std::ostream& err, bool showProgress = false);

}  // namespace pagetally::cli
