// SPDX-License-Identifier: MIT
#pragma once

// Input files for tests and fuzz targets: bytes held in memory, a long file generated as it
// is read, and reads cut to varying sizes, so that line ends, tokens and references fall
// across read boundaries and a read can fail at a chosen byte.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "platform/fs/FileSystem.h"

namespace pagetally::testsupport {

// Bytes that no compressor can shrink (xorshift32), the same on every run.
inline std::string NoiseBytes(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t state = 2463534242u;
  for (char& byte : bytes) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    byte = static_cast<char>(state >> 24);
  }
  return bytes;
}

// Bytes held in memory, handed out at most `chunk` at a time. Once `failAfter` bytes have
// been handed out, every further read fails; with the default the file simply ends.
class MemoryInputFile final : public fs::InputFile {
 public:
  static constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

  explicit MemoryInputFile(std::string bytes, std::size_t chunk = kNoLimit,
                           std::size_t failAfter = kNoLimit)
      : bytes_(std::move(bytes)), chunk_(chunk), failAfter_(failAfter) {}

  std::int64_t Read(char* buffer, std::size_t size) override {
    ++reads_;
    if (offset_ == failAfter_) return -1;
    const std::size_t count =
        std::min({size, chunk_, bytes_.size() - offset_, failAfter_ - offset_});
    std::memcpy(buffer, bytes_.data() + offset_, count);
    offset_ += count;
    return static_cast<std::int64_t>(count);
  }

  // The same bytes at any offset, from any thread, failing at `failAfter` as Read does.
  bool CanReadAt() const override { return true; }
  std::int64_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    if (offset >= failAfter_) return -1;
    if (offset >= bytes_.size()) return 0;
    const auto at = static_cast<std::size_t>(offset);
    const std::size_t count = std::min({size, chunk_, bytes_.size() - at, failAfter_ - at});
    std::memcpy(buffer, bytes_.data() + at, count);
    return static_cast<std::int64_t>(count);
  }

  // How many bytes the reader has taken, and in how many reads.
  std::size_t consumed() const { return offset_; }
  int reads() const { return reads_; }

 private:
  std::string bytes_;
  std::size_t chunk_;
  std::size_t failAfter_;
  std::size_t offset_ = 0;
  int reads_ = 0;
};

// `head`, then `fillCount` copies of `fill`, then `tail`, never held whole: long lines and
// long references from a few bytes. The views must outlive the file. A fill of zero bytes
// is a hole, which SkipHole skips.
class StretchedFile final : public fs::InputFile {
 public:
  StretchedFile(std::string_view head, char fill, std::uint64_t fillCount, std::string_view tail)
      : head_(head), fill_(fill), fillCount_(fillCount), tail_(tail) {}

  std::uint64_t size() const { return head_.size() + fillCount_ + tail_.size(); }

  std::int64_t Read(char* buffer, std::size_t size) override {
    std::size_t count = 0;
    while (count < size && served_ < this->size()) {
      // Copy the run of the current part at once; the fill is the long one.
      if (served_ >= head_.size() && served_ < head_.size() + fillCount_) {
        const std::uint64_t left = head_.size() + fillCount_ - served_;
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, size - count));
        std::memset(buffer + count, fill_, n);
        count += n;
        served_ += n;
      } else if (served_ < head_.size()) {
        buffer[count++] = head_[static_cast<std::size_t>(served_++)];
      } else {
        buffer[count++] = tail_[static_cast<std::size_t>(served_++ - head_.size() - fillCount_)];
      }
    }
    return static_cast<std::int64_t>(count);
  }

  std::uint64_t SkipHole() override {
    const std::uint64_t fillEnd = head_.size() + fillCount_;
    if (fill_ != 0 || served_ < head_.size() || served_ >= fillEnd) return 0;
    const std::uint64_t skipped = fillEnd - served_;
    served_ = fillEnd;
    return skipped;
  }

 private:
  std::string_view head_;
  char fill_;
  std::uint64_t fillCount_;
  std::string_view tail_;
  std::uint64_t served_ = 0;
};

// Passes on the reads of another file, each cut to between 1 and `most` bytes by a small
// generator seeded by `seed` (`most` 0 passes every request on whole).
class RaggedReads final : public fs::InputFile {
 public:
  RaggedReads(fs::InputFile& inner, std::size_t most, std::uint32_t seed)
      : inner_(inner), most_(most), state_(seed | 1u) {}

  std::int64_t Read(char* buffer, std::size_t size) override {
    if (most_ != 0) size = std::min<std::size_t>(size, 1 + Next() % most_);
    return inner_.Read(buffer, size);
  }
  std::uint64_t SkipHole() override { return inner_.SkipHole(); }

 private:
  std::uint32_t Next() {  // xorshift32: cheap, and the same sizes for the same seed
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }

  fs::InputFile& inner_;
  std::size_t most_;
  std::uint32_t state_;
};

}  // namespace pagetally::testsupport
