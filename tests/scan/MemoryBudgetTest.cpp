// SPDX-License-Identifier: MIT
#include "scan/MemoryBudget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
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

// What is taken without waiting comes only from what is free, less a spare when asked;
// what is kept stays within
// half of the budget; a waiting Take is cut to what the kept bytes leave, also when they
// grow while it waits.
TEST(MemoryBudgetTest, TakingWithoutWaitingAndKeeping) {
  MemoryBudget budget(100);
  EXPECT_TRUE(budget.TryKeep(30));
  EXPECT_FALSE(budget.TryKeep(30));  // past half of the budget
  MemoryBudget::Hold transient = budget.TryTake(60);
  EXPECT_EQ(transient.bytes(), 60u);
  EXPECT_FALSE(transient.TryGrow(11));
  EXPECT_EQ(budget.TryTake(11).bytes(), 0u);
  EXPECT_TRUE(transient.TryGrow(10));
  transient.Shrink(60);
  EXPECT_EQ(budget.held(), 40u);
  EXPECT_FALSE(transient.TryGrow(30, 31));  // would leave 30 free, not 31
  EXPECT_TRUE(transient.TryGrow(30, 30));
  transient.Shrink(30);

  std::promise<std::uint64_t> got;
  std::thread waiter([&] { got.set_value(budget.Take(1000).bytes()); });
  std::future<std::uint64_t> taken = got.get_future();
  EXPECT_EQ(taken.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  EXPECT_TRUE(budget.TryKeep(20));  // 50 kept now: the waiter can have 50 at most
  transient.Release();
  ASSERT_EQ(taken.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  waiter.join();
  EXPECT_EQ(taken.get(), 50u);
  EXPECT_EQ(budget.held(), 50u);
  EXPECT_EQ(budget.peak(), 100u);
}

}  // namespace
}  // namespace pagetally::scan
