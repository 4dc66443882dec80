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
