#pragma once

// Which directory entries the search and the listings show: ordinary files or
// directories (after following symbolic links), never names that begin with ".", never
// entries that the Windows attribute bits mark hidden or system.

#include <string>
#include <string_view>

namespace pagetally::fs {

enum class EntryKind { File, Directory };

bool IsShownEntry(const std::string& hostDirectory, std::string_view name, EntryKind kind);

// IsShownEntry for a file whose directory entry already says it is a regular file.
bool IsShownRegularFile(const std::string& hostDirectory, std::string_view name);

}  // namespace pagetally::fs
