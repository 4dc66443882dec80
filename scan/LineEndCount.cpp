// SPDX-License-Identifier: MIT
#include "scan/LineEndCount.h"

#include <algorithm>
#include <cstring>

namespace pagetally::scan {
namespace {

// A GCC vector of 16 bytes; the compiler maps its operations onto SSE2 or NEON.
__extension__ typedef unsigned char Bytes16 __attribute__((vector_size(16)));

constexpr int kBlock = 16;
// A byte lane counts at most this many matches before the lanes are added up.
constexpr int kRoundsPerSum = 255;

}  // namespace

std::uint64_t CountLineEnds(const char* first, const char* last) {
  std::uint64_t total = 0;
  const Bytes16 carriageReturn = Bytes16{} + static_cast<unsigned char>('\r');
  while (last - first >= kBlock) {
    Bytes16 lanes{};
    for (int round = 0; round < kRoundsPerSum && last - first >= kBlock; ++round) {
      Bytes16 bytes;
      std::memcpy(&bytes, first, sizeof bytes);
      // A comparison gives all ones (-1) in each equal lane.
      lanes -= reinterpret_cast<Bytes16>(bytes == carriageReturn);
      first += kBlock;
    }
    for (int lane = 0; lane < kBlock; ++lane) total += lanes[lane];
  }
  return total + static_cast<std::uint64_t>(std::count(first, last, '\r'));
}

}  // namespace pagetally::scan
