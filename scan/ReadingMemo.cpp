// SPDX-License-Identifier: MIT
#include "scan/ReadingMemo.h"

#include <utility>

namespace pagetally::scan {

std::uint64_t ReadingMemo::HashOf(const ReadingOf& key) {
  // The slot is taken from the low bits: mixed so that every part of the key reaches them.
  std::uint64_t z = ReadingHash{}(key);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// Probes onward from the hashed slot, wrapping through the mask. It needs a non-empty table with a
// free slot, or an absent key would loop forever.
std::size_t ReadingMemo::SlotOf(const ReadingOf& key, std::uint64_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = static_cast<std::size_t>(hash) & mask;
  while (slots_[at].kept != nullptr && !(slots_[at].key == key)) at = (at + 1) & mask;
  return at;
}

const KeptReferences* ReadingMemo::Find(const ReadingOf& key) const {
  // Before the first Note there are no slots, and SlotOf must not run.
  if (count_ == 0) return nullptr;
  return slots_[SlotOf(key, HashOf(key))].kept;
}

void ReadingMemo::Note(const ReadingOf& key, const KeptReferences* kept) {
  if (kept == nullptr) return;
  // Growing comes first because it moves slots: with 64, the 41st key doubles the table to 128.
  if (8 * (count_ + 1) > 5 * slots_.size()) Grow();
  Slot& slot = slots_[SlotOf(key, HashOf(key))];
  if (slot.kept != nullptr) return;
  slot = {key, kept};
  ++count_;
}

void ReadingMemo::Grow() {
  std::vector<Slot> old(slots_.empty() ? 64 : 2 * slots_.size());
  // Swapped before the loop, so SlotOf places each key by the new size.
  old.swap(slots_);
  for (const Slot& slot : old) {
    if (slot.kept != nullptr) slots_[SlotOf(slot.key, HashOf(slot.key))] = slot;
  }
}

void ReadingMemo::Clear() {
  // Swapping with an empty vector gives the storage back, which clear() would keep.
  std::vector<Slot>().swap(slots_);
  count_ = 0;
}

}  // namespace pagetally::scan
