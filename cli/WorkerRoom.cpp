// SPDX-License-Identifier: MIT
#include "cli/WorkerRoom.h"

#include <algorithm>

#ifdef __linux__
#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#endif

namespace pagetally::cli {
namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
// Measured on a 20,000-page site whose pages pull in files of up to 4 MiB: one worker runs
// in ~60 MiB beside the program's start, each further one in its stack and ~1 MiB, with
// the working memory cut to what is left. Rounded up, so that the run keeps some spare.
constexpr std::uint64_t kFirstWorker = 24 * kMiB;
constexpr std::uint64_t kWorkerBuffers = 5 * kMiB;
constexpr std::uint64_t kLeastBudget = 16 * kMiB;
// A thread's stack where the host does not say.
constexpr std::uint64_t kDefaultStack = 8 * kMiB;

}  // namespace

WorkerRoom FitWorkers(unsigned wanted, std::uint64_t budget, std::optional<std::uint64_t> room,
                      const WorkerCosts& costs) {
  WorkerRoom fit{std::max(1u, wanted), budget};
  if (!room) return fit;
  const std::uint64_t fixed = costs.firstWorker + costs.leastBudget;
  const std::uint64_t spare = *room > fixed ? *room - fixed : 0;
  if (costs.otherWorker > 0) {
    const std::uint64_t others = spare / costs.otherWorker;
    fit.workers = static_cast<unsigned>(std::min<std::uint64_t>(fit.workers - 1, others) + 1);
  }
  const std::uint64_t left = spare - (fit.workers - 1) * std::min(spare, costs.otherWorker);
  fit.budget = std::min(budget, costs.leastBudget + left);
  return fit;
}

std::optional<std::uint64_t> AddressSpaceRoom() {
#ifdef __linux__
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
  // The first field of statm is the size of everything mapped, in pages.
  std::ifstream statm("/proc/self/statm");
  std::uint64_t pages = 0;
  if (!(statm >> pages)) return std::nullopt;
  const long pageSize = sysconf(_SC_PAGESIZE);
  const std::uint64_t mapped = pages * static_cast<std::uint64_t>(pageSize > 0 ? pageSize : 4096);
  return limit.rlim_cur > mapped ? limit.rlim_cur - mapped : 0;
#else
  return std::nullopt;
#endif
}

void KeepToOneArena() {
#ifdef __linux__
  (void)mallopt(M_ARENA_MAX, 1);
#endif
}

WorkerCosts HostWorkerCosts() {
  std::uint64_t stack = kDefaultStack;
#ifdef __linux__
  pthread_attr_t attributes;
  if (pthread_getattr_default_np(&attributes) == 0) {
    std::size_t size = 0;
    std::size_t guard = 0;
    if (pthread_attr_getstacksize(&attributes, &size) == 0 && size > 0) {
      (void)pthread_attr_getguardsize(&attributes, &guard);
      stack = size + guard;
    }
    pthread_attr_destroy(&attributes);
  }
#endif
  return {kFirstWorker, stack + kWorkerBuffers, kLeastBudget};
}

}  // namespace pagetally::cli
