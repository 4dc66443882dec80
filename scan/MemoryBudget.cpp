// SPDX-License-Identifier: MIT
#include "scan/MemoryBudget.h"

#include <algorithm>

namespace pagetally::scan {

MemoryBudget::Hold MemoryBudget::Take(std::uint64_t bytes) {
  bytes = std::min(bytes, limit_);
  std::unique_lock<std::mutex> hold(lock_);
  freed_.wait(hold, [&] { return limit_ - held_ >= bytes; });
  held_ += bytes;
  peak_ = std::max(peak_, held_);
  return Hold(this, bytes);
}

std::uint64_t MemoryBudget::peak() const {
  const std::lock_guard<std::mutex> hold(lock_);
  return peak_;
}

void MemoryBudget::Give(std::uint64_t bytes) {
  {
    const std::lock_guard<std::mutex> hold(lock_);
    held_ -= bytes;
  }
  freed_.notify_all();
}

}  // namespace pagetally::scan
