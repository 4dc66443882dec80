// SPDX-License-Identifier: MIT
#include "scan/SharedReadFiles.h"

#include <utility>

namespace pagetally::scan {

const KeptReferences* SharedReadFiles::Find(const ReadingOf& key) const {
  Shard& shard = ShardOf(key);
  const std::shared_lock<std::shared_mutex> hold(shard.lock);
  const auto found = shard.kept.find(key);
  return found == shard.kept.end() ? nullptr : found->second.get();
}

const KeptReferences* SharedReadFiles::Keep(const ReadingOf& key, KeptReferences&& kept,
                                            std::size_t cost) {
  // Room is taken before the entry is there, so that threads keeping at once never pass
  // the budget together.
  std::size_t used = used_.load(std::memory_order_relaxed);
  do {
    if (cost > budget_ - std::min(used, budget_)) return Find(key);
  } while (!used_.compare_exchange_weak(used, used + cost, std::memory_order_relaxed));
  Shard& shard = ShardOf(key);
  const std::lock_guard<std::shared_mutex> hold(shard.lock);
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

void SharedReadFiles::ReleasePart(std::size_t part) {
  Shard& shard = shards_[part % kShards];
  const std::lock_guard<std::shared_mutex> hold(shard.lock);
  decltype(shard.kept)().swap(shard.kept);
}

std::size_t SharedReadFiles::Room() const {
  const std::size_t used = used_.load(std::memory_order_relaxed);
  return used >= budget_ ? 0 : budget_ - used;
}

}  // namespace pagetally::scan
