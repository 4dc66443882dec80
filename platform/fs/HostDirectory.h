#pragma once

// Host-side directory work for the drive layer: reading a directory, finding a name in
// it without regard to case, and walking a chain of components from a drive's root.

#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/FsError.h"

namespace pagetally::fs {

// The error that a failed system call with this errno stands for.
FsError ErrorFromErrno(int error);

// `directory` + "/" + `name`, without doubling the slash after "/".
std::string JoinHost(std::string_view directory, std::string_view name);

// Every entry name of a host directory except "." and "..", in no particular order.
FsResult<std::vector<std::string>> ReadDirectoryNames(const std::string& hostDirectory);

// The on-disk name in `hostDirectory` that `name` denotes: the name itself when such an
// entry exists, otherwise the first in byte order of the entries whose names fold alike.
FsResult<std::string> FindEntry(const std::string& hostDirectory, std::string_view name);

struct HostLocation {
  std::string hostPath;                 // the host path of the last component
  std::vector<std::string> components;  // the components as spelt on disk
};

// Follows `components` from `hostRoot`, each matched as FindEntry does. Every component
// but the last must be a directory; the last must exist and may be of any kind.
FsResult<HostLocation> ResolveComponents(const std::string& hostRoot,
                                         const std::vector<std::string>& components);

// The host path of `components` below `hostRoot`: matched as ResolveComponents does as
// far as they exist, the rest appended as given (for a file about to be made).
FsResult<std::string> ResolveExistingPrefix(const std::string& hostRoot,
                                            const std::vector<std::string>& components);

}  // namespace pagetally::fs
