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

// Every entry name of a host directory except "." and "..", in no particular order.
FsResult<std::vector<std::string>> ReadDirectoryNames(const std::string& hostDirectory);

}  // namespace pagetally::fs
