#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "platform/fs/FileSystem.h"

namespace pagetally::scan::testing {

// An InputFile over bytes held in memory. It hands out at most `chunk` bytes per read, so
// a scanner sees line ends and tokens split across reads; with `failAfter` set, the read
// that would go past that many bytes fails instead.
class MemoryInputFile final : public fs::InputFile {
 public:
  explicit MemoryInputFile(std::string bytes,
                           std::size_t chunk = std::numeric_limits<std::size_t>::max(),
                           std::size_t failAfter = std::numeric_limits<std::size_t>::max())
      : bytes_(std::move(bytes)), chunk_(chunk), failAfter_(failAfter) {}

  std::int64_t Read(char* buffer, std::size_t size) override {
    std::size_t count = std::min({size, chunk_, bytes_.size() - offset_});
    if (offset_ + count > failAfter_) {
      count = failAfter_ - offset_;
      if (count == 0) return -1;
    }
    std::memcpy(buffer, bytes_.data() + offset_, count);
    offset_ += count;
    return static_cast<std::int64_t>(count);
  }

 private:
  std::string bytes_;
  std::size_t chunk_;
  std::size_t failAfter_;
  std::size_t offset_ = 0;
};

}  // namespace pagetally::scan::testing
