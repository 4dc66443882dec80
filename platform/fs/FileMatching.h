#pragma once

// The file search within one host directory, shared by FindFile and ListFiles so that
// the two always agree. A pattern with wildcards is matched against every entry; a
// plain name denotes the one entry that case-insensitive lookup picks.

#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/FsError.h"

namespace pagetally::fs {

// The names of the shown ordinary files in `hostDirectory` that `pattern` selects, in
// directory order; at most one when `firstOnly`.
FsResult<std::vector<std::string>> MatchingFiles(const std::string& hostDirectory,
                                                 std::string_view pattern, bool firstOnly);

}  // namespace pagetally::fs
