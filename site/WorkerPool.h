// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
#include <thread>

namespace pagetally::site {

// The number of workers to use when none is asked for: one per core the process may run
// on, at least one.
unsigned DefaultWorkerCount();

// Readies the calling thread's allocator for a worker's usual memory (a few MiB). A
// thread's first allocation gives it an arena of its own, which the C library then grows a
// page at a time as the thread's blocks need it, each step a call that takes the address
// space's lock for writing: workers that start at once wait there on each other, and on
// each other's page faults, a thousand times each. Blocks taken in a few large steps and
// given back at once leave the arena's reach grown, while their pages go back to the
// system, so nothing of it stays in memory. For long-lived workers; a short task gains
// nothing.
void WidenThreadArena();

// Runs `task(worker, index)` once for every index in [0, count) on `workers` threads
// (at most `count` of them; the calling thread is one of them). The indexes are handed
// out in increasing order as the threads come free. Each worker number in [0, workers)
// belongs to one thread for the whole run, so state kept per worker needs no lock. An
// exception from a task stops the handing out and is rethrown here once all threads end.
//
// A thread that the host cannot make (too little memory for its stack, a limit on
// threads) leaves the run to half of the workers made before it, so that the memory the
// others give back leaves room to work; the calling thread is always one. A task that
// throws std::bad_alloc retires its worker and runs again on another (so a task must
// leave nothing half done that a second run would trip over); only when no other worker
// is left does the run fail with it. Returns the number of workers that took part.
//
// `finish(worker)`, when given, runs on each worker's thread after its last task, also
// after an exception, so that what a worker holds is let go where it was taken.
//
// Each thread but the calling one has a descriptor table of its own (unshare(2)), since
// every open and close takes a lock on the table that threads share, and workers that
// open a file for each entry they walk then wait on each other. A descriptor that a
// task opens therefore means nothing on another thread: a task closes what it opens,
// and `finish` releases what a worker kept. Where the host refuses, the threads share
// the table as usual.
unsigned RunOnWorkers(std::size_t count, unsigned workers,
                      const std::function<void(unsigned worker, std::size_t index)>& task,
                      const std::function<void(unsigned worker)>& finish = {});

// Starts a thread that runs `body`, or throws as std::thread's constructor does
// (std::system_error when the host refuses one).
using ThreadStarter = std::function<std::thread(std::function<void()> body)>;

// RunOnWorkers with the threads started by `startThread`, so that a test can refuse one.
unsigned RunOnWorkers(std::size_t count, unsigned workers,
                      const std::function<void(unsigned worker, std::size_t index)>& task,
                      const std::function<void(unsigned worker)>& finish,
                      const ThreadStarter& startThread);

}  // namespace pagetally::site
