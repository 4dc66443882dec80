// SPDX-License-Identifier: MIT
#include "site/KnownPlaces.h"

#include <functional>
#include <limits>

namespace pagetally::site {

std::uint64_t KnownPlaces::HashOf(std::string_view text) {
  // The slot is taken from the low bits: mixed so that every byte of the text reaches them.
  std::uint64_t z = std::hash<std::string_view>{}(text);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  return z ^ (z >> 31);
}

// Probes linearly from the hash's low bits, wrapping at the end. The mask needs a power-of-two
// size, and the loop ends for an absent key only because Note leaves free slots.
std::size_t KnownPlaces::SlotOf(std::string_view hostPath, std::uint64_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = static_cast<std::size_t>(hash) & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (!slot.used) return at;
    if (slot.hash == hash && slot.length == hostPath.size() &&
        std::string_view(texts_).substr(slot.start, slot.length) == hostPath) {
      return at;
    }
  }
}

std::optional<std::uint32_t> KnownPlaces::Find(std::string_view hostPath) const {
  // Also covers the table before its first Note, which has no slots to probe.
  if (count_ == 0) return std::nullopt;
  const Slot& slot = slots_[SlotOf(hostPath, HashOf(hostPath))];
  if (!slot.used) return std::nullopt;
  return slot.place;
}

void KnownPlaces::Note(std::string_view hostPath, std::uint32_t place) {
  // Offsets into the texts are 32-bit: a worker keeps far less than that.
  if (count_ >= most_ ||
      texts_.size() + hostPath.size() > std::numeric_limits<std::uint32_t>::max()) {
    return;
  }
  // Growing comes before the slot is looked up, since it moves every slot. With 64 slots, the 41st
  // key gives 328 > 320 and doubles them; with none, the first key makes 64.
  if (8 * (count_ + 1) > 5 * slots_.size()) Grow();
  const std::uint64_t hash = HashOf(hostPath);
  Slot& slot = slots_[SlotOf(hostPath, hash)];
  // A path noted twice keeps its first place.
  if (slot.used) return;
  slot = {hash, static_cast<std::uint32_t>(texts_.size()),
          static_cast<std::uint32_t>(hostPath.size()), place, true};
  texts_.append(hostPath);
  ++count_;
}

void KnownPlaces::Grow() {
  std::vector<Slot> old(slots_.empty() ? 64 : 2 * slots_.size());
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (!slot.used) continue;
    // The stored hash is enough here: keys are already distinct, so no text is compared.
    std::size_t at = static_cast<std::size_t>(slot.hash) & mask;
    while (slots_[at].used) at = (at + 1) & mask;
    slots_[at] = slot;
  }
}

}  // namespace pagetally::site
