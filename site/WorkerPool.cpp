#include "site/WorkerPool.h"

#include <sched.h>  // sched_getaffinity, unshare (_GNU_SOURCE, which g++ defines)

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "scan/ReadingThreads.h"

namespace pagetally::site {

unsigned DefaultWorkerCount() {
  // The cores this process may use, which a container or taskset can make fewer than the
  // machine has.
  cpu_set_t cpus;
  if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) {
    const int count = CPU_COUNT(&cpus);
    if (count > 0) return static_cast<unsigned>(count);
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

void RunOnWorkers(std::size_t count, unsigned workers,
                  const std::function<void(unsigned worker, std::size_t index)>& task,
                  const std::function<void(unsigned worker)>& finish) {
  const auto threads =
      static_cast<unsigned>(std::clamp<std::size_t>(count, 1, std::max(1u, workers)));
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr failure;
  std::mutex failureLock;
  const auto keepFailure = [&] {
    const std::lock_guard<std::mutex> hold(failureLock);
    if (!failure) failure = std::current_exception();
    failed = true;
  };
  const auto work = [&](unsigned worker) {
    // A busy worker's core is not spare for the scans of large files; the calling thread's
    // never was.
    const scan::BorrowedThreads busy(worker == 0 ? 0 : 1);
    try {
      for (std::size_t index = next++; index < count && !failed; index = next++) {
        task(worker, index);
      }
    } catch (...) {
      keepFailure();
    }
    if (!finish) return;
    try {
      finish(worker);
    } catch (...) {
      keepFailure();
    }
  };
  std::vector<std::thread> others;
  others.reserve(threads - 1);
  for (unsigned worker = 1; worker < threads; ++worker) {
    others.emplace_back([&work, worker] {
      (void)unshare(CLONE_FILES);  // refused: the shared table works, only slower
      work(worker);
    });
  }
  work(0);
  for (std::thread& thread : others) thread.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace pagetally::site
