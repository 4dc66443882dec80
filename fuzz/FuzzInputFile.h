// SPDX-License-Identifier: MIT
#pragma once

// How a fuzz target's bytes become a stretched input file: long runs where the target asks,
// served in reads of varying size (the files themselves are the tests' own).

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/InputFiles.h"

namespace pagetally::fuzz {

using testsupport::RaggedReads;
using testsupport::StretchedFile;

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

// The stretches of a stretched input where reads may be passed on whole: deep inside the
// fill, where every byte is the same and a boundary between two reads is like any other,
// save near the places where a reader's state turns. Those are its caps, `turns` bytes on
// from a start (a line's, a reference's) that lies in the head. Reads stay cut short within
// `reach` bytes of the fill's two ends and of the offsets from each turn to the head's
// length past it. A fill of a megabyte then costs a few thousand short reads, not a million.
struct WholeReads {
  struct Span {
    std::uint64_t from;
    std::uint64_t to;
  };

  WholeReads(const Stretch& stretch, std::span<const std::uint64_t> turns, std::uint64_t reach) {
    const std::uint64_t head = stretch.head.size();
    const std::uint64_t fillEnd = head + stretch.fillCount;
    // The stretches that stay cut short; the fill between them is read whole.
    std::vector<Span> cut{{0, head + reach}, {fillEnd > reach ? fillEnd - reach : 0, fillEnd}};
    for (const std::uint64_t turn : turns) {
      cut.push_back({turn > reach ? turn - reach : 0, head + turn + reach});
    }
    std::sort(cut.begin(), cut.end(), [](const Span& a, const Span& b) { return a.from < b.from; });
    std::uint64_t at = 0;
    for (const Span& span : cut) {
      if (span.from > at) spans.push_back({at, std::min(span.from, fillEnd)});
      at = std::max(at, span.to);
      if (at >= fillEnd) break;
    }
  }

  // How many bytes from `offset` on may be read at once, up to `size`; `cut` where the
  // offset lies where reads stay short.
  std::size_t Allowed(std::uint64_t offset, std::size_t size, std::size_t cut) const {
    for (const Span& span : spans) {
      if (offset >= span.from && offset < span.to) {
        return static_cast<std::size_t>(std::min<std::uint64_t>(size, span.to - offset));
      }
    }
    return std::min(size, cut);
  }

  std::vector<Span> spans;  // in order, inside the fill
};

// RaggedReads of a stretched input, cut short only where WholeReads says so.
class RaggedNearTurns final : public fs::InputFile {
 public:
  RaggedNearTurns(fs::InputFile& inner, std::size_t most, std::uint32_t seed, WholeReads whole)
      : inner_(inner), ragged_(inner, most, seed), most_(most), whole_(std::move(whole)) {}

  std::int64_t Read(char* buffer, std::size_t size) override {
    const std::size_t allowed = whole_.Allowed(offset_, size, 0);
    const std::int64_t count = most_ == 0    ? inner_.Read(buffer, size)
                               : allowed > 0 ? inner_.Read(buffer, allowed)
                                             : ragged_.Read(buffer, size);
    if (count > 0) offset_ += static_cast<std::uint64_t>(count);
    return count;
  }
  std::uint64_t SkipHole() override {
    const std::uint64_t skipped = inner_.SkipHole();
    offset_ += skipped;
    return skipped;
  }

 private:
  fs::InputFile& inner_;
  RaggedReads ragged_;
  std::size_t most_;
  WholeReads whole_;
  std::uint64_t offset_ = 0;
};

// A stretched input held in memory, handed out at most `chunk` bytes a read, by position
// from any thread as well, except where WholeReads lets a read run whole.
class ChunkedNearTurns final : public fs::InputFile {
 public:
  ChunkedNearTurns(std::string bytes, std::size_t chunk, WholeReads whole)
      : memory_(std::move(bytes)), chunk_(chunk), whole_(std::move(whole)) {}

  std::int64_t Read(char* buffer, std::size_t size) override {
    return memory_.Read(buffer, whole_.Allowed(memory_.consumed(), size, chunk_));
  }
  bool CanReadAt() const override { return true; }
  std::int64_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    return memory_.ReadAt(offset, buffer, whole_.Allowed(offset, size, chunk_));
  }

 private:
  testsupport::MemoryInputFile memory_;
  std::size_t chunk_;
  WholeReads whole_;
};

}  // namespace pagetally::fuzz
