// SPDX-License-Identifier: MIT
#include "scan/ReadPage.h"

#include <algorithm>
#include <cstring>

namespace pagetally::scan {

std::int64_t ReadPage::Read(char* buffer, std::size_t size) {
  const std::int64_t count = ReadAt(next_, buffer, size);
  // ReadAt never returns a negative count, and leaves next_ alone, so positioned reads don't
  // disturb this sequence.
  next_ += static_cast<std::size_t>(count);
  return count;
}

std::int64_t ReadPage::ReadAt(std::uint64_t offset, char* buffer, std::size_t size) {
  // Tested before the subtraction below, which would wrap for an offset past the end.
  if (offset >= bytes_.size()) return 0;
  const std::size_t count = std::min(size, bytes_.size() - static_cast<std::size_t>(offset));
  std::memcpy(buffer, bytes_.data() + offset, count);
  return static_cast<std::int64_t>(count);
}

}  // namespace pagetally::scan
