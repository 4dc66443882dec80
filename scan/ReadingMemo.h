// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "scan/KeptReferences.h"

namespace pagetally::scan {

// What one reader has found of the readings that a run shares, by reading: a table that is
// asked for every entry of every page, so it keeps its keys in one flat array, where a
// look costs a cache line or two, rather than in an allocated node each. The keys are kept
// whole, so that no two readings are ever taken for one.
class ReadingMemo {
 public:
  // What is noted for `key`, or null.
  const KeptReferences* Find(const ReadingOf& key) const;
  // Notes `kept` for `key`, unless something is noted for it already.
  void Note(const ReadingOf& key, const KeptReferences* kept);
  void Clear();
  std::size_t size() const { return count_; }

 private:
  struct Slot {
    ReadingOf key;
    const KeptReferences* kept = nullptr;  // null: the slot is free
  };
  static std::uint64_t HashOf(const ReadingOf& key);
  // The slot that holds `key`, or the free one where it would go.
  std::size_t SlotOf(const ReadingOf& key, std::uint64_t hash) const;
  void Grow();

  std::vector<Slot> slots_;  // a power of two of them, at most five eighths used
  std::size_t count_ = 0;
};

}  // namespace pagetally::scan
