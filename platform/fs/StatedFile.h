// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "platform/fs/FileSystem.h"

namespace pagetally::fs {

// A regular file as a stat saw it (links followed).
struct StatedFile {
  std::uint64_t device = 0;
  std::uint64_t length = 0;
  FileIdentity identity;  // device and length again, with the inode and the last change
};

}  // namespace pagetally::fs
