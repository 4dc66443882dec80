// SPDX-License-Identifier: MIT
#pragma once

// Host-side directory work for the drive layer: errors of system calls, joining host
// paths, reading a directory's names.

#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/FsError.h"
#include "platform/fs/HostPath.h"

namespace pagetally::fs {

// The error that a failed system call with this errno stands for.
FsError ErrorFromErrno(int error);

// Every entry name of a host directory except "." and "..", in no particular order, and
// per name whether the directory itself says it is a regular file (most file systems do,
// which spares a listing a stat per file; false also where it does not say).
struct DirectoryNames {
  std::vector<std::string> names;
  std::vector<bool> regular;
};
FsResult<DirectoryNames> ReadDirectoryNames(const std::string& hostDirectory);

}  // namespace pagetally::fs
