// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <utility>

#include "scan/KeptReferences.h"
#include "scan/MemoryBudget.h"

namespace pagetally::scan {

// What the files read in one run of many scans told it (a site run: every page, every
// worker), so that each distinct file is read once for all of them: the scans' ReadFiles
// look here first, by the identity that their lookup session saw, and keep here what they
// read. Safe to use from many threads at once.
//
// Memory is bounded: past `budget` bytes nothing more is kept, and a file that is not kept
// is read by each scan that needs it, as without this table. What is kept stays until the
// table goes, so a pointer that Find or Keep gives lasts as long as the table.
class SharedReadFiles {
 public:
  static constexpr std::size_t kDefaultBudget = std::size_t{256} << 20;

  explicit SharedReadFiles(std::size_t budget = kDefaultBudget);
  SharedReadFiles(const SharedReadFiles&) = delete;
  SharedReadFiles& operator=(const SharedReadFiles&) = delete;

  const KeptReferences* Find(const ReadingOf& key) const;
  // Keeps `kept`, which cost `cost` bytes, for `key`, unless that would pass the budget.
  // Returns what is kept for the key then (an earlier reading of the same bytes stays), or
  // null; `kept` is moved from only when it is kept.
  const KeptReferences* Keep(const ReadingOf& key, KeptReferences&& kept, std::size_t cost);

  // From now on what is kept is also taken from `memory` for the rest of the run (null: from
  // none); past what it lets keep, nothing more is kept. Set before the scans start.
  void ShareMemory(MemoryBudget* memory) { memory_ = memory; }

  // Lets go of what one part of the table keeps (the parts are [0, kParts)), so that a run
  // done with the table can free it on many threads at once. What Find and Keep gave from
  // that part is then gone.
  static constexpr std::size_t kParts = 32;
  void ReleasePart(std::size_t part);

  // The bytes that a reading may still cost and be kept.
  std::size_t Room() const;
  std::size_t Used() const { return used_.load(std::memory_order_relaxed); }

 private:
  static constexpr std::size_t kShards = kParts;
  // Every scan looks here for each shared file it meets and keeps here each file once, so
  // the lookups share their shard's lock: a lookup never waits on another.
  struct Shard {
    mutable std::shared_mutex lock;
    std::unordered_map<ReadingOf, std::unique_ptr<const KeptReferences>, ReadingHash> kept;
  };
  Shard& ShardOf(std::size_t hash) const { return shards_[hash % kShards]; }

  // One bit for each key kept, by its hash, set before the key goes in: a key whose bit is
  // clear was never kept, and is told so without the shard's lock, whose every taking
  // writes a line that all the cores share. Most keys asked for are never kept (each
  // page's own file, which its scan alone reads).
  static constexpr std::size_t kFilterWords = std::size_t{1} << 14;  // 128 KiB of bits
  static std::pair<std::size_t, std::uint64_t> FilterBitOf(std::size_t hash);
  std::unique_ptr<std::atomic<std::uint64_t>[]> filter_;

  const std::size_t budget_;
  MemoryBudget* memory_ = nullptr;
  std::atomic<std::size_t> used_{0};
  mutable std::array<Shard, kShards> shards_;
};

}  // namespace pagetally::scan
