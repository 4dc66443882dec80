// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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

  // The number of distinct fingerprints added, at most the limit.
  std::size_t count() const { return count_; }
  // Whether more distinct fingerprints than the limit were added.
  bool exceeded() const { return exceeded_; }

 private:
  void Grow();

  std::size_t limit_;
  std::vector<std::uint64_t> slots_;  // 0 marks an empty slot
  bool haveZero_ = false;             // the fingerprint 0, which has no slot
  std::size_t count_ = 0;
  bool exceeded_ = false;
};

}  // namespace pagetally::scan
