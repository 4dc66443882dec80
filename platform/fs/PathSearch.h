// SPDX-License-Identifier: MIT
#pragma once

// Finding what a chain of components names below a drive's root, each component matched
// without regard to case (NameFolding.h) through the folder indexes of one scan or call.
//
// A component may match several names on disk (case twins such as "Images" and
// "images"). The search tries the exact spelling first, then the others in byte order,
// and takes the first for which the rest of the path leads to what the caller accepts;
// so a directory twin never hides the one that holds the file, and a directory or a
// hidden name never hides a matching file.
//
// Trailing dots and blanks are dropped as Windows drops them, after the spelling as
// given has been tried: from the last component of a path every trailing dot and blank,
// from a directory component one trailing dot ("img./logo.gif", "README.").

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/FolderIndex.h"
#include "platform/fs/FsError.h"

namespace pagetally::fs {

struct HostLocation {
  std::string hostPath;                 // the host path of the last component
  std::vector<std::string> components;  // the components as spelt on disk
};

// The spellings that `component` is looked up by, in the order tried: as given, then
// with trailing dots and blanks dropped. `last` for the last component of a path.
std::vector<std::string> ComponentSpellings(std::string_view component, bool last);

// The names in `hostDirectory` that `component` denotes, in the order tried: each
// spelling's exact name first, then its case twins in byte order.
FsResult<std::vector<std::string>> NamesFor(FolderIndexCache& indexes,
                                            const std::string& hostDirectory,
                                            std::string_view component, bool last);

// Decides for a directory that the walk reached whether it is the one wanted.
using AcceptDirectory = std::function<FsResult<bool>(const HostLocation&)>;

// The first directory below `hostRoot` that `components` name (each one a directory)
// and that `accept` takes. `lastIsFinal` when the last component ends the path as given,
// for the trailing-dot rule. NotFound when nothing matches, NotADirectory when the
// names matched only other kinds of entry, or the error that kept a branch from being
// searched when no other branch matched.
FsResult<HostLocation> FindDirectory(FolderIndexCache& indexes, const std::string& hostRoot,
                                     const std::vector<std::string>& components, bool lastIsFinal,
                                     const AcceptDirectory& accept);

// The host path of `components` below `hostRoot`: the first name of each component as
// far as they exist, the rest appended as given (for a file about to be made).
FsResult<std::string> ResolveExistingPrefix(FolderIndexCache& indexes, const std::string& hostRoot,
                                            const std::vector<std::string>& components);

}  // namespace pagetally::fs
