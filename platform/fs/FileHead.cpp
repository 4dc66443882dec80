// SPDX-License-Identifier: MIT
#include "platform/fs/FileHead.h"

#include <cstdint>

namespace pagetally::fs {

// Collects the start of a file in a loop, since one Read may give fewer bytes than asked. A failed
// read ends it as the end of the file does, keeping the bytes already read.
std::string ReadFileHead(const FileSystem& fileSystem, std::string_view drivePath,
                         std::size_t most) {
  const auto file = fileSystem.OpenForReading(drivePath);
  if (!file) return {};
  std::string bytes(most, '\0');
  std::size_t have = 0;
  while (have < bytes.size()) {
    const std::int64_t got = file.value->Read(bytes.data() + have, bytes.size() - have);
    if (got <= 0) break;
    have += static_cast<std::size_t>(got);
  }
  bytes.resize(have);
  return bytes;
}

}  // namespace pagetally::fs
