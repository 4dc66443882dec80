#include "site/WorkerPool.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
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
    std::vector<int> finished(c.workers, 0);
    std::mutex lock;
    bool workerMoved = false;
    bool taskAfterFinish = false;
    RunOnWorkers(
        c.count, c.workers,
        [&](unsigned worker, std::size_t index) {
          ASSERT_LT(worker, c.workers);
          ++runs[index];
          const std::lock_guard<std::mutex> hold(lock);
          if (threadOf[worker] == std::thread::id()) threadOf[worker] = std::this_thread::get_id();
          workerMoved |= threadOf[worker] != std::this_thread::get_id();
          taskAfterFinish |= finished[worker] > 0;
        },
        [&](unsigned worker) {
          const std::lock_guard<std::mutex> hold(lock);
          ++finished[worker];
          // A worker that had tasks ends on their thread.
          workerMoved |= threadOf[worker] != std::thread::id() &&
                         threadOf[worker] != std::this_thread::get_id();
        });
    for (std::size_t i = 0; i < c.count; ++i) EXPECT_EQ(runs[i], 1) << c.count << " " << i;
    EXPECT_FALSE(workerMoved) << c.count;
    EXPECT_FALSE(taskAfterFinish) << c.count;
    const std::size_t threads = std::min<std::size_t>(std::max<std::size_t>(c.count, 1), c.workers);
    for (unsigned worker = 0; worker < c.workers; ++worker) {
      EXPECT_EQ(finished[worker], worker < threads ? 1 : 0) << c.count << " " << worker;
    }
  }
}

TEST(WorkerPoolTest, WorkersUseTheDescriptorsOpenedBeforeTheRun) {
  // Whether or not the workers get descriptor tables of their own, those open when the
  // run starts are theirs too, and what they write through them arrives.
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  RunOnWorkers(64, 8, [&](unsigned, std::size_t) { ASSERT_EQ(write(ends[1], "x", 1), 1); });
  ASSERT_EQ(close(ends[1]), 0);
  char bytes[128];
  std::size_t got = 0;
  for (ssize_t n; (n = read(ends[0], bytes + got, sizeof bytes - got)) > 0;) {
    got += static_cast<std::size_t>(n);
  }
  EXPECT_EQ(got, 64u);
  close(ends[0]);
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
