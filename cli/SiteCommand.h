// SPDX-License-Identifier: MIT
#pragma once

#include <iosfwd>

#include "cli/ReportArguments.h"
#include "platform/fs/FileSystem.h"
#include "site/SiteScan.h"

namespace pagetally::cli {

// pagetally-report --site: finds the documents of `arguments.site` on `fileSystem`, scans
// each on a file system of its worker's own from `makeFileSystem`, and writes one line per
// page, heaviest first, then the count of pages, the heaviest pages, the files that most
// pages pull in and, with --budget, the pages over it. Returns the exit status: 1 when a
// page is over the budget; a folder that is missing or unreachable is reported on `err`.
// With `leaveToExit`, for a process that ends right after, what the run holds (the site's
// documents, pages and files, the workers' caches) is left to the exit, not freed.
int RunSiteReport(const ReportArguments& arguments, fs::FileSystem& fileSystem,
                  const site::FileSystemFactory& makeFileSystem, std::ostream& out,
                  std::ostream& err, bool leaveToExit = false);

}  // namespace pagetally::cli
