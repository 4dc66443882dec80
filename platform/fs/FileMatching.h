// SPDX-License-Identifier: MIT
#pragma once

// The file search within one host directory, shared by FindFile and ListFiles so that
// the two always agree. A pattern with wildcards is matched against every name of the
// folder; a plain name denotes the names that compare equal to it (PathSearch.h), and
// every one of them that is a shown ordinary file counts.

#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/FolderIndex.h"
#include "platform/fs/FsError.h"

namespace pagetally::fs {

// The names of the shown ordinary files in `hostDirectory` that `pattern` (the last
// component of a path) selects; at most one when `firstOnly`.
FsResult<std::vector<std::string>> MatchingFiles(FolderIndexCache& indexes,
                                                 const std::string& hostDirectory,
                                                 std::string_view pattern, bool firstOnly);

}  // namespace pagetally::fs
