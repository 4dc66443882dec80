#pragma once

// Input files for the settings tests: a fixed text served in small reads, so that line
// ends fall across read boundaries, and a long generated run of bytes that is never held.

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/fs/FileSystem.h"

namespace pagetally::settings::testing {

class StringInputFile : public fs::InputFile {
 public:
  explicit StringInputFile(std::string bytes, std::size_t chunk = 3)
      : bytes_(std::move(bytes)), chunk_(chunk) {}
  std::int64_t Read(char* buffer, std::size_t size) override {
    const std::size_t count = std::min({size, chunk_, bytes_.size() - offset_});
    std::memcpy(buffer, bytes_.data() + offset_, count);
    offset_ += count;
    return static_cast<std::int64_t>(count);
  }
  std::size_t consumed() const { return offset_; }

 private:
  std::string bytes_;
  std::size_t chunk_;
  std::size_t offset_ = 0;
};

// `length` bytes of 'a', then `tail`.
class LongLineFile : public fs::InputFile {
 public:
  LongLineFile(std::uint64_t length, std::string tail) : length_(length), tail_(std::move(tail)) {}
  std::int64_t Read(char* buffer, std::size_t size) override {
    if (served_ < length_) {
      const std::size_t count =
          static_cast<std::size_t>(std::min<std::uint64_t>(size, length_ - served_));
      std::memset(buffer, 'a', count);
      served_ += count;
      return static_cast<std::int64_t>(count);
    }
    const std::size_t offset = static_cast<std::size_t>(served_ - length_);
    const std::size_t count = std::min(size, tail_.size() - offset);
    std::memcpy(buffer, tail_.data() + offset, count);
    served_ += count;
    return static_cast<std::int64_t>(count);
  }

 private:
  std::uint64_t length_;
  std::string tail_;
  std::uint64_t served_ = 0;
};

}  // namespace pagetally::settings::testing
