// SPDX-License-Identifier: MIT
#include "scan/EntryIndex.h"

namespace pagetally::scan {

void EntryIndex::Clear() {
  for (const std::uint16_t bucket : filled_) slots_[bucket] = 0;
  filled_.clear();
}

int EntryIndex::SlotOf(std::string_view text) const {
  for (std::size_t bucket = BucketOf(text); slots_[bucket] != 0;
       bucket = (bucket + 1) & (kBuckets - 1)) {
    if (entries_[slots_[bucket]] == text) return slots_[bucket];
  }
  return 0;
}

void EntryIndex::Add(int slot) {
  std::size_t bucket = BucketOf(entries_[slot]);
  while (slots_[bucket] != 0) bucket = (bucket + 1) & (kBuckets - 1);
  slots_[bucket] = static_cast<std::uint16_t>(slot);
  filled_.push_back(static_cast<std::uint16_t>(bucket));
}

}  // namespace pagetally::scan
