// SPDX-License-Identifier: MIT
#pragma once

// Small pieces that the files of LinuxFileSystem share: what a stat says of a file, and
// what the components of a parsed path hold.

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/fs/DrivePath.h"
#include "platform/fs/FsError.h"
#include "platform/fs/StatedFile.h"
#include "platform/fs/Wildcard.h"

namespace pagetally::fs::linux_parts {

inline bool IsDirectory(const std::string& hostPath) {
  struct stat info;
  return stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Whether any of the first `count` components holds a wildcard. A directory name is used
// as it stands, and a pattern never stands for the one file that it happens to match.
inline bool WildcardIn(const ParsedPath& parsed, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (HasWildcards(parsed.components[i])) return true;
  }
  return false;
}

inline StatedFile StatedOf(const struct stat& info) {
  const auto device = static_cast<std::uint64_t>(info.st_dev);
  const auto length = static_cast<std::uint64_t>(info.st_size);
  return StatedFile{device, length,
                    FileIdentity{device, static_cast<std::uint64_t>(info.st_ino), length,
                                 static_cast<std::int64_t>(info.st_ctim.tv_sec),
                                 static_cast<std::int64_t>(info.st_ctim.tv_nsec)}};
}

inline bool IsMiss(FsError error) {
  return error == FsError::NotFound || error == FsError::NotADirectory;
}

inline std::vector<std::string> FirstComponents(const ParsedPath& parsed, std::size_t count) {
  return {parsed.components.begin(), parsed.components.begin() + static_cast<long>(count)};
}

}  // namespace pagetally::fs::linux_parts
