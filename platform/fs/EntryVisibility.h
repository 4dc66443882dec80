#pragma once

// Which directory entries the search and the listings show: ordinary files or
// directories (after following symbolic links), never names that begin with ".", never
// entries that the Windows attribute bits mark hidden or system.

#include <string>
#include <string_view>

namespace pagetally::fs {

enum class EntryKind { File, Directory };

bool IsShownEntry(const std::string& hostDirectory, std::string_view name, EntryKind kind);

}  // namespace pagetally::fs
