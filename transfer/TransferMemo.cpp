// SPDX-License-Identifier: MIT
#include "transfer/TransferMemo.h"

namespace pagetally::transfer {

// Measures each key at most once: the first caller inserts it and measures with the lock released,
// while later callers with the same key sleep until its slot is done and share the answer.
std::optional<TransferSizes> TransferMemo::SizesOf(const fs::FileIdentity& identity,
                                                   Encodings encodings, const Measure& measure) {
  const Key key{identity, encodings.gzip, encodings.br};
  std::shared_ptr<Slot> slot;
  {
    std::unique_lock<std::mutex> hold(lock_);
    const auto [at, added] = slots_.try_emplace(key);
    if (!added) {
      slot = at->second;
      finished_.wait(hold, [&] { return slot->done; });
      return slot->sizes;
    }
    // Filled in before the lock is released, because a thread that finds the key dereferences its
    // slot at once.
    at->second = slot = std::make_shared<Slot>();
    ++measured_;
  }
  std::optional<TransferSizes> sizes;
  try {
    // Runs unlocked so that other keys can be measured meanwhile; asking for the same key in here
    // would wait for itself.
    sizes = measure();
  } catch (...) {
    // The waiting threads must not wait for ever: they see no sizes.
    {
      const std::lock_guard<std::mutex> hold(lock_);
      slot->done = true;
    }
    finished_.notify_all();
    throw;
  }
  {
    const std::lock_guard<std::mutex> hold(lock_);
    slot->sizes = sizes;
    slot->done = true;
  }
  finished_.notify_all();
  return sizes;
}

std::size_t TransferMemo::measured() const {
  const std::lock_guard<std::mutex> hold(lock_);
  return measured_;
}

}  // namespace pagetally::transfer
