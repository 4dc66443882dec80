// SPDX-License-Identifier: MIT
#include "scan/SharedReadFiles.h"

#include <utility>

namespace pagetally::scan {

SharedReadFiles::SharedReadFiles(std::size_t budget)
    : filter_(std::make_unique<std::atomic<std::uint64_t>[]>(kFilterWords)), budget_(budget) {
  for (std::size_t word = 0; word < kFilterWords; ++word) {
    filter_[word].store(0, std::memory_order_relaxed);
  }
}

// Spreads the hash over the filter: the shift by 44 leaves 20 bits, of which the upper 14 choose
// the word and the lower 6 the bit in it. Bit number 130 gives word 2 and mask 1 << 2.
std::pair<std::size_t, std::uint64_t> SharedReadFiles::FilterBitOf(std::size_t hash) {
  // The shards take the low bits; the filter mixes all of them.
  const std::uint64_t mixed =
      (std::uint64_t{hash} ^ (std::uint64_t{hash} >> 29)) * 0x9e3779b97f4a7c15ULL;
  const std::uint64_t bit = mixed >> 44;  // 20 bits: kFilterWords * 64 of them
  return {static_cast<std::size_t>(bit >> 6), std::uint64_t{1} << (bit & 63)};
}

const KeptReferences* SharedReadFiles::Find(const ReadingOf& key) const {
  const std::size_t hash = ReadingHash{}(key);
  const auto [word, bit] = FilterBitOf(hash);
  // A clear bit spares the shard's lock. A set bit proves nothing, as keys can share one, so the
  // map still decides.
  if ((filter_[word].load(std::memory_order_acquire) & bit) == 0) return nullptr;
  Shard& shard = ShardOf(hash);
  const std::shared_lock<std::shared_mutex> hold(shard.lock);
  const auto found = shard.kept.find(key);
  return found == shard.kept.end() ? nullptr : found->second.get();
}

// Returns the kept entry, which may be one that another thread stored first, or null when there is
// no room. The entry sits behind its own pointer, so its address outlives the lock.
const KeptReferences* SharedReadFiles::Keep(const ReadingOf& key, KeptReferences&& kept,
                                            std::size_t cost) {
  // Room is taken before the entry is there, so that threads keeping at once never pass
  // the budget together.
  std::size_t used = used_.load(std::memory_order_relaxed);
  // A failed exchange reloads `used`, so the room is tested afresh each round; the `min` keeps the
  // unsigned subtraction from wrapping.
  do {
    if (cost > budget_ - std::min(used, budget_)) return Find(key);
  } while (!used_.compare_exchange_weak(used, used + cost, std::memory_order_relaxed));
  const std::size_t hash = ReadingHash{}(key);
  const auto [word, bit] = FilterBitOf(hash);
  // Set before the entry is stored, so that no stored entry has a clear bit and is missed by Find.
  filter_[word].fetch_or(bit, std::memory_order_release);
  Shard& shard = ShardOf(hash);
  const std::lock_guard<std::shared_mutex> hold(shard.lock);
  // Another thread kept the same reading first: the room taken above is given back and `kept` is
  // dropped.
  if (const auto found = shard.kept.find(key); found != shard.kept.end()) {
    used_.fetch_sub(cost, std::memory_order_relaxed);
    return found->second.get();
  }
  if (memory_ != nullptr && !memory_->TryKeep(cost)) {
    used_.fetch_sub(cost, std::memory_order_relaxed);
    return nullptr;
  }
  return shard.kept.emplace(key, std::make_unique<const KeptReferences>(std::move(kept)))
      .first->second.get();
}

// Pointers that Find or Keep returned for this shard dangle afterwards. The swap frees the
// container's own storage along with its entries, still under the lock.
void SharedReadFiles::ReleasePart(std::size_t part) {
  Shard& shard = shards_[part % kShards];
  const std::lock_guard<std::shared_mutex> hold(shard.lock);
  decltype(shard.kept)().swap(shard.kept);
}

// A momentary figure: other threads may take the room before the caller does.
std::size_t SharedReadFiles::Room() const {
  const std::size_t used = used_.load(std::memory_order_relaxed);
  return used >= budget_ ? 0 : budget_ - used;
}

}  // namespace pagetally::scan
