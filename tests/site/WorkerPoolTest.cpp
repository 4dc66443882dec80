#include "site/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace pagetally::site {
namespace {

TEST(WorkerPoolTest, EveryIndexRunsOnceAndEachWorkerStaysOnOneThread) {
  struct Case {
    std::size_t count;
    unsigned workers;
  };
  for (const Case c : {Case{0, 4}, Case{1, 4}, Case{3, 8}, Case{1000, 1}, Case{1000, 7}}) {
    std::vector<std::atomic<int>> runs(c.count);
    std::vector<std::thread::id> threadOf(c.workers);
    std::mutex lock;
    bool workerMoved = false;
    RunOnWorkers(c.count, c.workers, [&](unsigned worker, std::size_t index) {
      ASSERT_LT(worker, c.workers);
      ++runs[index];
      const std::lock_guard<std::mutex> hold(lock);
      if (threadOf[worker] == std::thread::id()) threadOf[worker] = std::this_thread::get_id();
      workerMoved |= threadOf[worker] != std::this_thread::get_id();
    });
    for (std::size_t i = 0; i < c.count; ++i) EXPECT_EQ(runs[i], 1) << c.count << " " << i;
    EXPECT_FALSE(workerMoved) << c.count;
  }
}

TEST(WorkerPoolTest, AFailingTaskStopsTheRunAndItsExceptionArrives) {
  // On one worker the run stops right after the failing task.
  int started = 0;
  EXPECT_THROW(RunOnWorkers(1000, 1,
                            [&](unsigned, std::size_t index) {
                              ++started;
                              if (index == 10) throw std::runtime_error("bad page");
                            }),
               std::runtime_error);
  EXPECT_EQ(started, 11);
  // On several, the exception of whichever worker failed arrives once all have ended.
  for (const unsigned workers : {2u, 8u}) {
    EXPECT_THROW(RunOnWorkers(1000, workers,
                              [](unsigned, std::size_t index) {
                                if (index % 100 == 7) throw std::runtime_error("bad page");
                              }),
                 std::runtime_error);
  }
}

TEST(WorkerPoolTest, DefaultWorkerCountIsAtLeastOne) {
  EXPECT_GE(DefaultWorkerCount(), 1u);
}

}  // namespace
}  // namespace pagetally::site
