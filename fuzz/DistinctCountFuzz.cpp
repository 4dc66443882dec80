// SPDX-License-Identifier: MIT
// The bounded distinct count of turned-away candidates against a plain set: exact while
// the set is within the limit, "exceeded" as soon as it is past it, and the same after a
// Clear. Fingerprints are small numbers or differ only in their high bits, so that they
// crowd a few slots of the table.
//
// Input: a byte of limit, then 2-byte fingerprints (the first byte's top bit moves the
// value into the high bits); a 0xFF 0xFF pair clears both counts.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>

#include "scan/DistinctCount.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "distinct count: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t limit = data[0];
  pagetally::scan::DistinctCount count(limit);
  std::unordered_set<std::uint64_t> model;
  for (std::size_t i = 1; i + 1 < size; i += 2) {
    if (data[i] == 0xFF && data[i + 1] == 0xFF) {
      count.Clear();
      model.clear();
      continue;
    }
    std::uint64_t value = (std::uint64_t{data[i]} & 0x7F) << 8 | data[i + 1];
    if (data[i] & 0x80) value <<= 48;
    count.Add(value);
    model.insert(value);
    const bool past = model.size() > limit;
    if (count.exceeded() != past) Fail("exceeded at the wrong moment");
    if (count.count() != (past ? limit : model.size())) Fail("wrong count");
  }
  return 0;
}
