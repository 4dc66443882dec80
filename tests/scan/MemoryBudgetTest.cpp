// SPDX-License-Identifier: MIT
#include "scan/MemoryBudget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace pagetally::scan {
namespace {

// Threads that each need more than a third of the budget never hold more than it
// between them, however many there are; a need past the whole budget runs alone.
TEST(MemoryBudgetTest, HoldersNeverExceedTheBudget) {
  struct Case {
    std::uint64_t need;
    std::uint64_t mostAtOnce;  // holders that fit at one time
  };
  const Case cases[] = {{40, 2}, {30, 3}, {100, 1}, {1000, 1}};
  for (const Case& c : cases) {
    MemoryBudget budget(100);
    std::atomic<std::uint64_t> holders{0};
    std::atomic<std::uint64_t> mostHolders{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 12; ++i) {
      threads.emplace_back([&] {
        const MemoryBudget::Hold held = budget.Take(c.need);
        const std::uint64_t now = ++holders;
        std::uint64_t most = mostHolders.load();
        while (now > most && !mostHolders.compare_exchange_weak(most, now)) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        --holders;
      });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_LE(budget.peak(), budget.limit()) << c.need;
    EXPECT_LE(mostHolders.load(), c.mostAtOnce) << c.need;
    // All is given back: the whole budget can be held again at once.
    const MemoryBudget::Hold all = budget.Take(100);
  }
}

}  // namespace
}  // namespace pagetally::scan
