// SPDX-License-Identifier: MIT
#include "scan/ReadingThreads.h"

#include <algorithm>
#include <atomic>

namespace pagetally::scan {
namespace {

// What is spare now: borrowed threads are not counted until they are given back.
std::atomic<int> spare{0};

}  // namespace

void SetSpareReadingThreads(unsigned count) {
  spare.store(static_cast<int>(count));
}

BorrowedThreads::BorrowedThreads(unsigned wanted) {
  int now = spare.load();
  for (;;) {
    const int take = std::min(std::max(now, 0), static_cast<int>(wanted));
    if (take == 0) return;
    if (spare.compare_exchange_weak(now, now - take)) {
      count_ = static_cast<unsigned>(take);
      return;
    }
  }
}

BorrowedThreads::~BorrowedThreads() {
  if (count_ > 0) spare.fetch_add(static_cast<int>(count_));
}

}  // namespace pagetally::scan
