// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/fs/StatedFile.h"

namespace pagetally::fs {

// What the first look of one run at each shown file saw (its stat, once the hidden-file
// rules let it through), by host path, for the lookup sessions of every file system that
// the run shares it with: a site's workers each meet the same shared files, and each
// would stat every one of them once. A session that finds a file here takes it as its
// own first look; opening the file still asks the open file itself. Only files that have
// settled (SettledIdentity.h) are kept, so that a file caught changing is looked at again
// by each session. Safe to use from many threads at once.
//
// Memory is bounded: past `mostBytes`, or once `grow` refuses a step, nothing more is
// kept and each session looks for itself, as without this table.
class SharedFirstLooks {
 public:
  // The step in which the table's bytes are asked of `grow`.
  static constexpr std::size_t kStepBytes = std::size_t{64} << 10;

  // `grow(bytes)`, when given, is asked before the table grows by another step, and tells
  // whether those bytes may be kept for the rest of the run.
  explicit SharedFirstLooks(std::size_t mostBytes, std::function<bool(std::size_t)> grow = {});
  ~SharedFirstLooks();
  SharedFirstLooks(const SharedFirstLooks&) = delete;
  SharedFirstLooks& operator=(const SharedFirstLooks&) = delete;

  std::optional<StatedFile> Find(std::string_view hostPath) const;
  // Keeps what a look at the shown file `hostPath` saw, unless the file has not settled,
  // something is kept for it already, or there is no room.
  void Keep(std::string_view hostPath, const StatedFile& stated);

  // About how many bytes the kept looks hold, the table's slots included.
  std::size_t Bytes() const { return used_.load(std::memory_order_relaxed); }

 private:
  struct Look {
    std::uint64_t hash;
    StatedFile stated;
    std::string hostPath;
  };
  // Takes `bytes` of room; false when the table is full.
  bool TakeRoom(std::size_t bytes);

  // Every worker asks here for each shared file it meets, all of them at once at the start
  // of a run: a lookup takes no lock and writes nothing, so that lookups of one file from
  // many cores never pull its line back and forth. Looks are only ever added, each slot
  // set once, and freed with the table.
  std::size_t slotCount_ = 0;  // a power of two
  std::unique_ptr<std::atomic<const Look*>[]> slots_;
  std::size_t mostLooks_ = 0;  // that many fill the slots to five eighths
  std::atomic<std::size_t> looks_{0};

  const std::size_t mostBytes_;
  const std::function<bool(std::size_t)> grow_;
  std::mutex roomLock_;                  // taken to ask grow_
  std::atomic<std::size_t> granted_{0};  // what grow_ gave; written under roomLock_
  std::atomic<std::size_t> used_{0};
  std::atomic<bool> full_{false};
};

}  // namespace pagetally::fs
