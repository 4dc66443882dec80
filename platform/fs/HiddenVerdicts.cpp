// SPDX-License-Identifier: MIT
#include "platform/fs/HiddenVerdicts.h"

#include <array>
#include <cstddef>
#include <functional>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "platform/fs/DosAttributes.h"
#include "platform/fs/SettledIdentity.h"

namespace pagetally::fs {
namespace {

struct IdentityHash {
  std::size_t operator()(const FileIdentity& id) const {
    std::size_t hash = std::hash<std::uint64_t>{}(id.inode);
    for (const std::uint64_t part :
         {id.device, id.size, static_cast<std::uint64_t>(id.changeSeconds),
          static_cast<std::uint64_t>(id.changeNanoseconds)}) {
      hash ^= std::hash<std::uint64_t>{}(part) + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    }
    return hash;
  }
};

// Shards, so that threads looking at different files seldom wait on one lock; each forgets
// everything once it is full, which bounds the memory at a few dozen megabytes.
class Verdicts {
 public:
  std::optional<bool> Find(const FileIdentity& id) {
    Shard& shard = ShardOf(id);
    const std::shared_lock<std::shared_mutex> hold(shard.lock);
    const auto it = shard.hidden.find(id);
    if (it == shard.hidden.end()) return std::nullopt;
    return it->second;
  }
  void Keep(const FileIdentity& id, bool hidden) {
    Shard& shard = ShardOf(id);
    const std::lock_guard<std::shared_mutex> hold(shard.lock);
    if (shard.hidden.size() >= kPerShard) shard.hidden.clear();
    shard.hidden.emplace(id, hidden);
  }

 private:
  static constexpr std::size_t kShards = 64;
  static constexpr std::size_t kPerShard = 1 << 14;
  // Lookups far outnumber verdicts kept, and share the shard's lock.
  struct Shard {
    std::shared_mutex lock;
    std::unordered_map<FileIdentity, bool, IdentityHash> hidden;
  };
  Shard& ShardOf(const FileIdentity& id) { return shards_[IdentityHash{}(id) % kShards]; }

  std::array<Shard, kShards> shards_;
};

constexpr std::size_t kMine = 1 << 14;

Verdicts& TheVerdicts() {
  // Never destroyed: it lasts as long as the process, and letting go of a site's tens of
  // thousands of verdicts one by one at exit would only make the command end later.
  static Verdicts* const verdicts = new Verdicts;
  return *verdicts;
}

}  // namespace

bool IsHiddenOrSystemSeen(const std::string& hostPath, const FileIdentity& identity) {
  // Each thread keeps what it learnt too, so that the shared table's locks are taken about
  // once per file and thread.
  thread_local std::unordered_map<FileIdentity, bool, IdentityHash> mine;
  if (const auto it = mine.find(identity); it != mine.end()) return it->second;
  Verdicts& verdicts = TheVerdicts();
  std::optional<bool> hidden = verdicts.Find(identity);
  if (!hidden) {
    hidden = IsHiddenOrSystem(hostPath);
    if (!IsSettled(identity)) return *hidden;
    verdicts.Keep(identity, *hidden);
  }
  if (mine.size() >= kMine) mine.clear();
  mine.emplace(identity, *hidden);
  return *hidden;
}

}  // namespace pagetally::fs
