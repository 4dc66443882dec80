// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/fs/FileSystem.h"

namespace pagetally::fs {

// The first `most` bytes of the file at `drivePath` (fewer when it is shorter), read
// through `fileSystem`; none when it cannot be opened. What a file's type is told by.
std::string ReadFileHead(const FileSystem& fileSystem, std::string_view drivePath,
                         std::size_t most);

}  // namespace pagetally::fs
