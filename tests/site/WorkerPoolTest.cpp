// SPDX-License-Identifier: MIT
#include "site/WorkerPool.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <new>
#include <stdexcept>
#include <system_error>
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

// Runs a pool whose thread starter refuses the `refused`-th thread (1-based) as the host
// does, with `error`, and checks that every index still runs once, on the workers kept.
TEST(WorkerPoolTest, AThreadTheHostRefusesLeavesFewerWorkers) {
  struct Case {
    std::size_t count;
    unsigned workers;
    unsigned refused;      // the call of the starter that throws; 0: none
    bool memory;           // std::bad_alloc rather than std::system_error
    unsigned workersLeft;  // what the run returns
  };
  const Case cases[] = {
      {200, 8, 0, false, 8},  // none refused
      {200, 8, 1, false, 1},  // only the calling thread is left
      {200, 8, 2, false, 1},  // two made (the caller and one), half of them kept
      {200, 8, 7, false, 3}, {200, 16, 9, true, 4},
      {3, 64, 2, false, 1},  // no more threads than indexes are asked for
  };
  for (const Case& c : cases) {
    unsigned calls = 0;
    const ThreadStarter refuse = [&](std::function<void()> body) {
      if (++calls == c.refused) {
        if (c.memory) throw std::bad_alloc();
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      }
      return std::thread(std::move(body));
    };
    std::vector<std::atomic<int>> runs(c.count);
    std::vector<std::atomic<int>> finished(c.workers);
    std::atomic<unsigned> highestWorker{0};
    const unsigned left = RunOnWorkers(
        c.count, c.workers,
        [&](unsigned worker, std::size_t index) {
          ++runs[index];
          unsigned seen = highestWorker;
          while (worker > seen && !highestWorker.compare_exchange_weak(seen, worker)) {
          }
        },
        [&](unsigned worker) { ++finished[worker]; }, refuse);
    EXPECT_EQ(left, c.workersLeft) << c.refused;
    for (std::size_t i = 0; i < c.count; ++i) EXPECT_EQ(runs[i], 1) << c.refused << " " << i;
    EXPECT_LT(highestWorker, left) << c.refused;
    for (unsigned worker = 0; worker < c.workers; ++worker) {
      EXPECT_EQ(finished[worker], worker < left ? 1 : 0) << c.refused << " " << worker;
    }
  }
}

TEST(WorkerPoolTest, AWorkerOutOfMemoryRetiresAndAnotherTakesItsIndex) {
  // Workers 1 and 2 run out of memory on their first task; the others do it again.
  std::vector<std::atomic<int>> done(300);
  std::vector<std::atomic<int>> finished(4);
  EXPECT_EQ(RunOnWorkers(
                done.size(), 4,
                [&](unsigned worker, std::size_t index) {
                  if (worker == 1 || worker == 2) throw std::bad_alloc();
                  ++done[index];
                  // Slow enough that every worker gets to a task.
                  std::this_thread::sleep_for(std::chrono::microseconds(100));
                },
                [&](unsigned worker) { ++finished[worker]; }),
            4u);
  for (std::size_t i = 0; i < done.size(); ++i) EXPECT_EQ(done[i], 1) << i;
  for (unsigned worker = 0; worker < 4; ++worker) EXPECT_EQ(finished[worker], 1) << worker;

  // With no worker left to take it, the run fails with the exception.
  for (const unsigned workers : {1u, 3u}) {
    std::atomic<int> tries{0};
    EXPECT_THROW(RunOnWorkers(50, workers,
                              [&](unsigned, std::size_t index) {
                                if (index == 0) {
                                  ++tries;
                                  throw std::bad_alloc();
                                }
                              }),
                 std::bad_alloc);
    EXPECT_GE(tries, 1);
    EXPECT_LE(tries, static_cast<int>(workers));
  }
}

TEST(WorkerPoolTest, DefaultWorkerCountIsAtLeastOne) {
  EXPECT_GE(DefaultWorkerCount(), 1u);
}

}  // namespace
}  // namespace pagetally::site
