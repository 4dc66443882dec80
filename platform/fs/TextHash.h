// SPDX-License-Identifier: MIT
#pragma once

// The hash of the lookup tables that every entry of a scan asks (paths, names, entries):
// one multiplication per 8 bytes and a final mix, where the standard library's hash costs
// several times as much on texts of a few dozen bytes. It is not seeded; the tables that
// use it are bounded, so texts made to collide slow a lookup and change no answer.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace pagetally::fs {

inline std::uint64_t HashText(std::string_view text) {
  constexpr std::uint64_t kMultiplier = 0x9e3779b97f4a7c15ULL;
  std::uint64_t hash = text.size() * kMultiplier;
  const char* bytes = text.data();
  std::size_t left = text.size();
  for (; left >= 8; bytes += 8, left -= 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes, 8);
    hash = (hash ^ word) * kMultiplier;
    hash ^= hash >> 29;
  }
  if (left > 0) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, left);
    hash = (hash ^ word) * kMultiplier;
  }
  // Every bit of the texts reaches the low bits, which tables of a power-of-two size use.
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdULL;
  hash ^= hash >> 33;
  hash *= 0xc4ceb9fe1a85ec53ULL;
  hash ^= hash >> 33;
  return hash;
}

// For unordered containers keyed by text, with lookups by view.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const {
    return static_cast<std::size_t>(HashText(text));
  }
};

}  // namespace pagetally::fs
