// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>

namespace pagetally::cli {

// What each part of a site run takes of the address space, for a run under a limit on it
// (`prlimit --as`, `ulimit -v`).
struct WorkerCosts {
  std::uint64_t firstWorker = 0;  // one worker's run beside the program as it starts
  std::uint64_t otherWorker = 0;  // each further worker: its thread's stack and buffers
  std::uint64_t leastBudget = 0;  // the least working memory a run is given
};

// The workers and the working memory that a run of `wanted` workers and `budget` bytes of
// working memory gets within `room` bytes of address space (none: no limit). As many
// workers as the room holds beside the least working memory, at least one; the working
// memory is what they leave, at most `budget`.
struct WorkerRoom {
  unsigned workers = 1;
  std::uint64_t budget = 0;
};
WorkerRoom FitWorkers(unsigned wanted, std::uint64_t budget, std::optional<std::uint64_t> room,
                      const WorkerCosts& costs);

// The address space that the process may still map: its soft limit less what it maps now.
// None when there is no limit, or it cannot be read.
std::optional<std::uint64_t> AddressSpaceRoom();

// Under a limit, the C library's further arenas would each reserve 64 MiB of it for one
// thread's blocks: all threads then share the first one.
void KeepToOneArena();

// The costs on this host: a further worker's stack is the size that threads get.
WorkerCosts HostWorkerCosts();

}  // namespace pagetally::cli
