// SPDX-License-Identifier: MIT
#include "platform/fs/SharedFirstLooks.h"

#include "platform/fs/SettledIdentity.h"

namespace pagetally::fs {
namespace {

// What one look costs: the record, and its path's text on the heap past the short-string
// buffer.
std::size_t LookBytes(std::size_t pathBytes) {
  return 80 + (pathBytes > 15 ? pathBytes + 1 : 0);
}
// Most looks hold a path of some tens of bytes.
constexpr std::size_t kUsualLookBytes = 128;

std::uint64_t HashOf(std::string_view text) {
  std::uint64_t z = std::hash<std::string_view>{}(text);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;  // the slot is taken from the low bits
  return z ^ (z >> 31);
}

}  // namespace

SharedFirstLooks::SharedFirstLooks(std::size_t mostBytes, std::function<bool(std::size_t)> grow)
    : mostBytes_(mostBytes), grow_(std::move(grow)) {
  // The slots are sized once for as many usual looks as the bound holds, and count in it.
  const std::size_t wanted = mostBytes / (kUsualLookBytes + 8 * 8 / 5);
  slotCount_ = 16;
  while (slotCount_ * 5 / 8 < wanted) slotCount_ *= 2;
  mostLooks_ = slotCount_ * 5 / 8;
  if (slotCount_ * sizeof(std::atomic<const Look*>) > mostBytes_ ||
      !TakeRoom(slotCount_ * sizeof(std::atomic<const Look*>))) {
    slotCount_ = 0;
    mostLooks_ = 0;
    full_ = true;
    return;
  }
  slots_ = std::make_unique<std::atomic<const Look*>[]>(slotCount_);
  for (std::size_t at = 0; at < slotCount_; ++at)
    slots_[at].store(nullptr, std::memory_order_relaxed);
}

SharedFirstLooks::~SharedFirstLooks() {
  for (std::size_t at = 0; at < slotCount_; ++at) delete slots_[at].load(std::memory_order_relaxed);
}

std::optional<StatedFile> SharedFirstLooks::Find(std::string_view hostPath) const {
  if (looks_.load(std::memory_order_relaxed) == 0) return std::nullopt;
  const std::uint64_t hash = HashOf(hostPath);
  const std::size_t mask = slotCount_ - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const Look* look = slots_[at].load(std::memory_order_acquire);
    if (look == nullptr) return std::nullopt;
    if (look->hash == hash && look->hostPath == hostPath) return look->stated;
  }
}

void SharedFirstLooks::Keep(std::string_view hostPath, const StatedFile& stated) {
  if (full_.load(std::memory_order_relaxed) || !IsSettled(stated.identity)) return;
  // The slots never fill: a free one always ends a search.
  if (looks_.fetch_add(1, std::memory_order_relaxed) >= mostLooks_) {
    looks_.fetch_sub(1, std::memory_order_relaxed);
    full_.store(true, std::memory_order_relaxed);
    return;
  }
  const std::size_t bytes = LookBytes(hostPath.size());
  if (!TakeRoom(bytes)) {
    looks_.fetch_sub(1, std::memory_order_relaxed);
    return;
  }
  const std::uint64_t hash = HashOf(hostPath);
  auto look = std::make_unique<const Look>(Look{hash, stated, std::string(hostPath)});
  const std::size_t mask = slotCount_ - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const Look* seen = nullptr;
    if (slots_[at].compare_exchange_strong(seen, look.get(), std::memory_order_acq_rel,
                                           std::memory_order_acquire)) {
      look.release();
      return;
    }
    if (seen->hash == hash && seen->hostPath == hostPath) break;  // another session's
  }
  looks_.fetch_sub(1, std::memory_order_relaxed);
  used_.fetch_sub(bytes, std::memory_order_relaxed);
}

bool SharedFirstLooks::TakeRoom(std::size_t bytes) {
  const std::size_t used = used_.fetch_add(bytes, std::memory_order_relaxed) + bytes;
  if (used <= mostBytes_) {
    if (!grow_ || used <= granted_.load(std::memory_order_acquire)) return true;
    const std::lock_guard<std::mutex> hold(roomLock_);
    const std::size_t granted = granted_.load(std::memory_order_relaxed);
    if (used <= granted) return true;
    // The steps are asked for as the table passes them, so the run's budget is asked a
    // few times per run, not once per file.
    const std::size_t wanted = (used - granted + kStepBytes - 1) / kStepBytes * kStepBytes;
    if (grow_(wanted)) {
      granted_.store(granted + wanted, std::memory_order_release);
      return true;
    }
  }
  used_.fetch_sub(bytes, std::memory_order_relaxed);
  full_.store(true, std::memory_order_relaxed);
  return false;
}

}  // namespace pagetally::fs
