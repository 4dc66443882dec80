// SPDX-License-Identifier: MIT
#include "scan/MemoryBudget.h"

#include <algorithm>

namespace pagetally::scan {

// Counts the bytes of all holds against one limit: Take and TryAdd raise held_, and Give lowers it
// and wakes waiting Takes. The budget's counters change under lock_, but a Hold's own bytes_ does
// not, so threads must not share one unguarded.
bool MemoryBudget::Hold::TryGrow(std::uint64_t more, std::uint64_t spare) {
  if (budget_ == nullptr || !budget_->TryAdd(more, spare)) return false;
  bytes_ += more;
  return true;
}

void MemoryBudget::Hold::Shrink(std::uint64_t fewer) {
  // Capped at what this hold has, so that held_ cannot wrap below zero.
  fewer = std::min(fewer, bytes_);
  if (budget_ == nullptr || fewer == 0) return;
  bytes_ -= fewer;
  budget_->Give(fewer);
}

void MemoryBudget::Hold::Release() {
  Shrink(bytes_);
}

void MemoryBudget::Hold::Absorb(Hold&& other) {
  if (other.budget_ == nullptr) return;
  if (budget_ == nullptr) budget_ = other.budget_;
  if (budget_ != other.budget_) return;  // stays with its own budget, given back there
  // Zeroed in other, whose destructor would otherwise give the same bytes back again.
  bytes_ += std::exchange(other.bytes_, 0);
}

MemoryBudget::Hold MemoryBudget::Take(std::uint64_t bytes) {
  std::unique_lock<std::mutex> hold(lock_);
  // Bytes kept meanwhile lower the most that can be had.
  freed_.wait(hold, [&] { return limit_ - held_ >= std::min(bytes, limit_ - kept_); });
  // With limit 100 and 40 kept, a request for 80 waits until 60 are free and holds 60.
  bytes = std::min(bytes, limit_ - kept_);
  held_ += bytes;
  peak_ = std::max(peak_, held_);
  return Hold(this, bytes);
}

MemoryBudget::Hold MemoryBudget::TryTake(std::uint64_t bytes) {
  return Hold(this, TryAdd(bytes) ? bytes : 0);
}

bool MemoryBudget::TryKeep(std::uint64_t bytes) {
  const std::lock_guard<std::mutex> hold(lock_);
  if (bytes > limit_ - held_ || bytes > limit_ / 2 - std::min(kept_, limit_ / 2)) return false;
  held_ += bytes;
  kept_ += bytes;
  peak_ = std::max(peak_, held_);
  return true;
}

bool MemoryBudget::TryAdd(std::uint64_t bytes, std::uint64_t spare) {
  const std::lock_guard<std::mutex> hold(lock_);
  // Subtracting instead of adding keeps a huge request from overflowing past the test.
  if (bytes > limit_ - held_ || spare > limit_ - held_ - bytes) return false;
  held_ += bytes;
  peak_ = std::max(peak_, held_);
  return true;
}

std::uint64_t MemoryBudget::peak() const {
  const std::lock_guard<std::mutex> hold(lock_);
  return peak_;
}

std::uint64_t MemoryBudget::held() const {
  const std::lock_guard<std::mutex> hold(lock_);
  return held_;
}

void MemoryBudget::Give(std::uint64_t bytes) {
  {
    const std::lock_guard<std::mutex> hold(lock_);
    held_ -= bytes;
  }
  // Waiters want different amounts, so waking just one could pick a Take that still cannot go on.
  freed_.notify_all();
}

}  // namespace pagetally::scan
