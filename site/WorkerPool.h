#pragma once

#include <cstddef>
#include <functional>

namespace pagetally::site {

// The number of workers to use when none is asked for: one per core the process may run
// on, at least one.
unsigned DefaultWorkerCount();

// Runs `task(worker, index)` once for every index in [0, count) on `workers` threads
// (at most `count` of them; the calling thread is one of them). The indexes are handed
// out in increasing order as the threads come free. Each worker number in [0, workers)
// belongs to one thread for the whole run, so state kept per worker needs no lock. An
// exception from a task stops the handing out and is rethrown here once all threads end.
void RunOnWorkers(std::size_t count, unsigned workers,
                  const std::function<void(unsigned worker, std::size_t index)>& task);

}  // namespace pagetally::site
