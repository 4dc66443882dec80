// SPDX-License-Identifier: MIT
#include "site/WorkerPool.h"

#include <sched.h>  // sched_getaffinity, unshare (_GNU_SOURCE, which g++ defines)

#include <algorithm>
#include <array>
#include <atomic>
#include <exception>
#include <latch>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <vector>

#include "scan/ReadingThreads.h"

namespace pagetally::site {
namespace {

// The indexes of one run as the workers take them, the workers still at work, and how
// the run failed.
class RunState {
 public:
  // Room for an index from each of `workers` is taken here, so that a worker retiring
  // for want of memory needs none.
  RunState(std::size_t count, unsigned workers) : count_(count) { givenBack_.reserve(workers); }

  // The number of workers that take part, set before any starts.
  void SetWorkers(unsigned workers) { active_ = workers; }

  // A worker that leaves without an index to give back.
  void Leave() {
    const std::lock_guard<std::mutex> hold(lock_);
    --active_;
  }

  // The next index for a worker; none when the run is done or has failed, and the worker
  // has then left. An index that a retired worker gave back comes first.
  std::optional<std::size_t> Take() {
    if (!failed_) {
      if (anyGivenBack_) {
        const std::lock_guard<std::mutex> hold(lock_);
        if (std::optional<std::size_t> index = TakeGivenBack()) return index;
      }
      const std::size_t index = next_++;
      if (index < count_) return index;
    }
    // Looking for an index given back and leaving are one step, so that an index given
    // back while this worker leaves still finds a worker to take it.
    const std::lock_guard<std::mutex> hold(lock_);
    if (!failed_) {
      if (std::optional<std::size_t> index = TakeGivenBack()) return index;
    }
    --active_;
    return std::nullopt;
  }

  // A worker whose task at `index` ran out of memory leaves, and hands the index to the
  // workers left. False when it was the last one: the run then fails.
  bool Retire(std::size_t index) {
    const std::lock_guard<std::mutex> hold(lock_);
    --active_;
    if (active_ == 0) return false;
    givenBack_.push_back(index);
    anyGivenBack_ = true;
    return true;
  }

  // Keeps the exception being handled, the first one of the run, and stops the handing out.
  void Fail() {
    const std::lock_guard<std::mutex> hold(lock_);
    if (!failure_) failure_ = std::current_exception();
    failed_ = true;
  }

  void RethrowFailure() const {
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  std::optional<std::size_t> TakeGivenBack() {
    if (givenBack_.empty()) return std::nullopt;
    const std::size_t index = givenBack_.back();
    givenBack_.pop_back();
    return index;
  }

  const std::size_t count_;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> failed_{false};
  std::atomic<bool> anyGivenBack_{false};
  std::mutex lock_;
  unsigned active_ = 0;  // workers that take part and have not left
  std::vector<std::size_t> givenBack_;
  std::exception_ptr failure_;
};

// Gives the calling thread a descriptor table of its own; where the host refuses, the
// shared table works, only slower. ThreadSanitizer takes a descriptor's number for one
// object in all threads and knows no tables of their own, so that it would see races
// between unrelated files of one number: under it the threads keep the shared table.
void UseOwnDescriptorTable() {
#ifndef __SANITIZE_THREAD__
  (void)unshare(CLONE_FILES);
#endif
}

// When the host refuses a thread after `made` workers (the calling thread among them), its
// memory is mostly taken by their stacks, and the workers would have none left to work
// with. Half of them let theirs go before any starts.
unsigned KeptAfterRefusal(unsigned made) {
  return std::max(1u, made / 2);
}

}  // namespace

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

void WidenThreadArena() {
  constexpr std::size_t kStepBytes = std::size_t{192} << 10;  // below the mapping threshold
  constexpr std::size_t kSteps = 32;                          // 6 MiB
  std::array<void*, kSteps> blocks{};
  for (void*& block : blocks) block = ::operator new(kStepBytes, std::nothrow);
  for (void* block : blocks) ::operator delete(block);
}

unsigned RunOnWorkers(std::size_t count, unsigned workers,
                      const std::function<void(unsigned worker, std::size_t index)>& task,
                      const std::function<void(unsigned worker)>& finish) {
  return RunOnWorkers(count, workers, task, finish,
                      [](std::function<void()> body) { return std::thread(std::move(body)); });
}

unsigned RunOnWorkers(std::size_t count, unsigned workers,
                      const std::function<void(unsigned worker, std::size_t index)>& task,
                      const std::function<void(unsigned worker)>& finish,
                      const ThreadStarter& startThread) {
  const auto wanted =
      static_cast<unsigned>(std::clamp<std::size_t>(count, 1, std::max(1u, workers)));
  RunState run(count, wanted);
  const auto work = [&](unsigned worker) {
    // A busy worker's core is not spare for the scans of large files; the calling thread's
    // never was.
    const scan::BorrowedThreads busy(worker == 0 ? 0 : 1);
    for (std::optional<std::size_t> index; (index = run.Take());) {
      try {
        task(worker, *index);
      } catch (const std::bad_alloc&) {
        if (!run.Retire(*index)) run.Fail();
        break;
      } catch (...) {
        run.Fail();
        run.Leave();
        break;
      }
    }
    if (!finish) return;
    try {
      finish(worker);
    } catch (...) {
      run.Fail();
    }
  };
  // The threads wait at the gate until all are made, or the host has refused one.
  std::latch gate(1);
  unsigned taking = wanted;  // workers [0, taking) take part; written before the gate opens
  std::vector<std::thread> others;
  others.reserve(wanted - 1);
  for (unsigned worker = 1; worker < wanted; ++worker) {
    try {
      others.push_back(startThread([&, worker] {
        gate.wait();
        if (worker >= taking) return;
        UseOwnDescriptorTable();
        work(worker);
      }));
    } catch (const std::system_error&) {
      taking = KeptAfterRefusal(worker);
      break;
    } catch (const std::bad_alloc&) {
      taking = KeptAfterRefusal(worker);
      break;
    }
  }
  run.SetWorkers(taking);
  gate.count_down();
  // The threads let go end at once; joined now, they give their stacks back before the
  // work needs the room.
  for (std::size_t i = taking - 1; i < others.size(); ++i) others[i].join();
  others.resize(taking - 1);
  work(0);
  for (std::thread& thread : others) thread.join();
  run.RethrowFailure();
  return taking;
}

}  // namespace pagetally::site
