// SPDX-License-Identifier: MIT
#include "platform/fs/MappedRangeGuard.h"

#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <mutex>

namespace pagetally::fs {
namespace {

// One watched range. Only the thread that owns it writes it, and only that thread's bus
// errors read it (a fault is delivered to the thread that made it), so the handler sees a
// range either whole or not at all as long as the stores stay in order.
struct Slot {
  std::atomic<std::uintptr_t> begin{0};
  std::atomic<std::uintptr_t> end{0};
  bool taken = false;  // by a guard of this thread
};

constexpr int kSlotsPerThread = 8;
// Initial-exec storage: reading it from a signal handler allocates nothing.
thread_local Slot tSlots[kSlotsPerThread];

struct sigaction gPrevious;
std::once_flag gInstalled;

void PassOn(int signal, siginfo_t* info, void* context) {
  if ((gPrevious.sa_flags & SA_SIGINFO) != 0 && gPrevious.sa_sigaction != nullptr) {
    gPrevious.sa_sigaction(signal, info, context);
    return;
  }
  if (gPrevious.sa_handler != SIG_DFL && gPrevious.sa_handler != SIG_IGN) {
    gPrevious.sa_handler(signal);
    return;
  }
  // The default action: the faulting access runs again and ends the process as it would
  // have without this handler; a bus error sent by another process is raised again.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(SIGBUS, &fallback, nullptr);
  if (info->si_code <= 0) raise(SIGBUS);
}

void OnBusError(int signal, siginfo_t* info, void* context) {
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  for (Slot& slot : tSlots) {
    const std::uintptr_t begin = slot.begin.load(std::memory_order_relaxed);
    const std::uintptr_t end = slot.end.load(std::memory_order_relaxed);
    if (address < begin || address >= end) continue;
    const auto pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t page = address & ~(pageSize - 1);
    // The raw system call: a sanitizer's wrapper of mmap need not be safe in a handler.
    const long mapped = syscall(SYS_mmap, page, end - page, PROT_READ,
                                MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (mapped == static_cast<long>(page)) return;
    break;
  }
  PassOn(signal, info, context);
}

void Install() {
  struct sigaction action {};
  action.sa_sigaction = OnBusError;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  sigaction(SIGBUS, &action, &gPrevious);
}

}  // namespace

MappedRangeGuard::MappedRangeGuard() {
  std::call_once(gInstalled, Install);
  for (int i = 0; i < kSlotsPerThread; ++i) {
    if (!tSlots[i].taken) {
      tSlots[i].taken = true;
      slot_ = i;
      return;
    }
  }
}

MappedRangeGuard::~MappedRangeGuard() {
  if (slot_ < 0) return;
  Unwatch();
  tSlots[slot_].taken = false;
}

void MappedRangeGuard::Watch(const void* begin, std::size_t length) {
  if (slot_ < 0) return;
  Unwatch();
  Slot& slot = tSlots[slot_];
  const auto first = reinterpret_cast<std::uintptr_t>(begin);
  slot.begin.store(first, std::memory_order_relaxed);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  slot.end.store(first + length, std::memory_order_relaxed);
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

void MappedRangeGuard::Unwatch() {
  if (slot_ < 0) return;
  Slot& slot = tSlots[slot_];
  slot.end.store(0, std::memory_order_relaxed);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  slot.begin.store(0, std::memory_order_relaxed);
}

}  // namespace pagetally::fs
