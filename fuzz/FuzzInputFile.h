// SPDX-License-Identifier: MIT
#pragma once

// How a fuzz target's bytes become a stretched input file: long runs where the target asks,
// served in reads of varying size (the files themselves are the tests' own).

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "tests/support/InputFiles.h"

namespace pagetally::fuzz {

using testsupport::RaggedReads;
using testsupport::StretchedFile;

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
