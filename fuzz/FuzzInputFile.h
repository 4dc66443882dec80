#pragma once

// Input files for the fuzz targets: the bytes a target was given, stretched into long runs
// where the target asks, and served in reads of varying size so that line ends, tokens and
// references fall across read boundaries.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/fs/FileSystem.h"

namespace pagetally::fuzz {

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

// A file that is `head`, then `fillCount` copies of `fill`, then `tail`, never held whole:
// long lines and long references from a small fuzz input. With no fill it is just `head`
// and `tail` one after the other. A fill of zero bytes is a hole, which SkipHole skips.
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

// Bytes lent a window at a time, each window a copy of its own on the heap, so that a read
// before or past the window is caught by the address sanitizer. A window begins at a
// multiple of 16 bytes at or before the offset asked for, as a mapping begins at a page.
class LentFile final : public fs::InputFile {
 public:
  LentFile(std::string bytes, std::size_t window) : bytes_(std::move(bytes)), window_(window) {}

  std::int64_t Read(char*, std::size_t) override { return -1; }  // lent only
  bool CanLend() const override { return true; }
  bool Lend(std::uint64_t from, fs::FileWindow& window) override {
    copy_.reset();
    const std::uint64_t size = bytes_.size();
    if (from >= size) {
      window = fs::FileWindow{nullptr, size, size};
      return true;
    }
    const std::uint64_t begin = from - from % 16;
    const std::uint64_t end = std::min<std::uint64_t>(size, begin + window_);
    copy_ = std::make_unique<char[]>(static_cast<std::size_t>(end - begin));
    std::memcpy(copy_.get(), bytes_.data() + begin, static_cast<std::size_t>(end - begin));
    window = fs::FileWindow{copy_.get(), begin, end};
    return true;
  }

 private:
  std::string bytes_;
  std::size_t window_;
  std::unique_ptr<char[]> copy_;
};

// What a stretched input asks for: `head`, `fillCount` copies of `fill`, then `tail`.
struct Stretch {
  std::string_view head;
  char fill = 0;
  std::uint64_t fillCount = 0;
  std::string_view tail;
};

// Splits `rest` into halves. When `stretched`, it first takes three bytes from its front:
// the fill byte, an index into `fills` and a small count added to that length. Empty when
// a stretched input is too short for them.
inline std::optional<Stretch> DecodeStretch(bool stretched, std::string_view rest,
                                            const std::array<std::uint64_t, 8>& fills) {
  Stretch stretch;
  if (stretched) {
    if (rest.size() < 3) return std::nullopt;
    stretch.fill = rest[0];
    stretch.fillCount =
        fills[static_cast<std::uint8_t>(rest[1]) & 7] + static_cast<std::uint8_t>(rest[2]);
    rest.remove_prefix(3);
  }
  stretch.head = rest.substr(0, rest.size() / 2);
  stretch.tail = rest.substr(rest.size() / 2);
  return stretch;
}

}  // namespace pagetally::fuzz
