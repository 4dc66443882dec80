// SPDX-License-Identifier: MIT
#pragma once

// The seeded generator of the benchmark sites: splitmix64, small, fast and the same
// everywhere, so a seed makes the same site on every machine.

#include <cstddef>
#include <cstdint>

namespace pagetally::bench {

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }

 private:
  std::uint64_t state_;
};

}  // namespace pagetally::bench
