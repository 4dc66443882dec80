// SPDX-License-Identifier: MIT
#include "cli/StartupRoom.h"

#include <cstddef>
#include <cstdlib>

#ifdef __linux__
#include <sys/resource.h>
#endif

namespace pagetally::cli {
namespace {

// The deepest that the main thread's stack goes in a run (a scan, its report, a file's
// compression), with room to spare.
constexpr std::size_t kStackInUse = std::size_t{512} << 10;
// Free memory beside that stack for the first allocations and for an exception's.
constexpr std::size_t kFirstMemory = std::size_t{1} << 20;
constexpr std::size_t kPage = 4096;

#ifdef __linux__
// Touches the stack down to kStackInUse below here, so that the kernel maps it now: a
// stack once grown stays, and later calls never need the address space to grow it.
[[gnu::noinline]] void GrowStack() {
  char room[kStackInUse];
  volatile char* const touched = room;
  for (std::size_t at = 0; at < kStackInUse; at += kPage) touched[at] = 0;
}

bool StackMayGrow() {
  rlimit stack{};
  if (getrlimit(RLIMIT_STACK, &stack) != 0) return false;
  // A stack limit smaller than a run's depth is left as the user set it.
  return stack.rlim_cur == RLIM_INFINITY || stack.rlim_cur >= 2 * kStackInUse;
}
#endif

}  // namespace

bool MakeStartupRoom() {
  // The stack's pages and the first allocations come from the same address space: both
  // must fit, so both are asked at once, then the block is given back for the stack.
  // Through a volatile pointer, so that the block is really asked for.
  void* volatile room = std::malloc(kStackInUse + kFirstMemory);
  if (room == nullptr) return false;
  std::free(room);
#ifdef __linux__
  if (StackMayGrow()) GrowStack();
#endif
  return true;
}

}  // namespace pagetally::cli
