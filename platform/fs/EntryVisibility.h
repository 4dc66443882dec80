// SPDX-License-Identifier: MIT
#pragma once

// Which directory entries the search and the listings show: ordinary files or
// directories (after following symbolic links), never names that begin with ".", never
// entries that the Windows attribute bits mark hidden or system.

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace pagetally::fs {

enum class EntryKind { File, Directory };

// `followed`, when given, receives what the look at the entry saw (links followed) when the
// entry is shown.
bool IsShownEntry(const std::string& hostDirectory, std::string_view name, EntryKind kind,
                  struct stat* followed = nullptr);

// IsShownEntry for the entry `name` whose path, joined already, is `hostPath`.
bool IsShownEntryAt(const std::string& hostPath, std::string_view name, EntryKind kind,
                    struct stat* followed = nullptr);

// IsShownEntry for the file `name` at `hostPath` that the process looks at once (a site's
// page): its attribute is read without the verdicts kept for the files that every page
// pulls in, which its verdict would only crowd out.
bool IsShownFileLookedAtOnce(const std::string& hostPath, std::string_view name,
                             struct stat* followed);

// IsShownEntry for a file whose directory entry already says it is a regular file.
bool IsShownRegularFile(const std::string& hostDirectory, std::string_view name);

}  // namespace pagetally::fs
