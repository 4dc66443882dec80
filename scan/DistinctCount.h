// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "scan/MemoryBudget.h"

namespace pagetally::scan {

// Counts distinct 64-bit fingerprints exactly up to a limit, in memory that the limit
// bounds: an open-addressed table of at most twice the limit in slots, grown as needed.
// Past the limit it only remembers that there were more.
class DistinctCount {
 public:
  explicit DistinctCount(std::size_t limit) : limit_(limit) {}

  void Add(std::uint64_t fingerprint);
  // Forgets every fingerprint and gives the table's memory back.
  void Clear();

  // From now on the table's memory is held in `budget` (null: in none). A table that
  // cannot grow within it throws OverBudget, unless its largest size is held already
  // (`prepaid`: the caller took MostBytes).
  void ShareMemory(MemoryBudget* budget, bool prepaid = false);
  // The most memory that the table holds for `limit` fingerprints, while it grows to its
  // largest size from the one before.
  static std::uint64_t MostBytes(std::size_t limit);

  // The number of distinct fingerprints added, at most the limit.
  std::size_t count() const { return count_; }
  // Whether more distinct fingerprints than the limit were added.
  bool exceeded() const { return exceeded_; }

 private:
  void Grow();

  std::size_t limit_;
  MemoryBudget::Hold held_;  // the table's bytes, when a budget is shared
  bool prepaid_ = false;
  std::vector<std::uint64_t> slots_;  // 0 marks an empty slot
  bool haveZero_ = false;             // the fingerprint 0, which has no slot
  std::size_t count_ = 0;
  bool exceeded_ = false;
};

}  // namespace pagetally::scan
