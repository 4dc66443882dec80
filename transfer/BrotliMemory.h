// SPDX-License-Identifier: MIT
#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdint>

#include "scan/MemoryBudget.h"

namespace pagetally::transfer {

// The memory of one Brotli encoder. The library's encoder has no way to fail an
// allocation: given none, it ends the process. Here each block that it asks for is
// counted against a hold in the run's budget and linked into one list; when the system
// or the budget has no more, the allocation jumps back to the point where the encoder
// was called (Armed), and the encoder is never called again: its state lives in those
// blocks alone (it keeps no files, locks or threads), so freeing the list frees it
// whole, and nothing is lost but the measurement.
class BrotliMemory {
 public:
  // `hold`: the bytes of the budget that the encoder may use, grown while the budget has
  // more free; null: no bound but the system's.
  explicit BrotliMemory(scan::MemoryBudget::Hold* hold) : hold_(hold) {}
  ~BrotliMemory() { FreeAll(); }
  BrotliMemory(const BrotliMemory&) = delete;
  BrotliMemory& operator=(const BrotliMemory&) = delete;

  // The encoder's allocation functions, with this as their opaque pointer. Allocate gives
  // null when the memory runs out while not armed (the encoder's creation, which fails
  // cleanly then), and jumps to `jump` when armed.
  static void* Allocate(void* opaque, std::size_t size);
  static void Free(void* opaque, void* address);

  // Set around each call into the encoder, after setjmp(jump) returned 0.
  std::jmp_buf jump;
  void SetArmed(bool armed) { armed_ = armed; }

  // Frees every block still allocated, for an encoder left inside a call.
  void FreeAll();
  std::uint64_t used() const { return used_; }

 private:
  struct alignas(alignof(std::max_align_t)) Block {
    Block* previous;
    Block* next;
    std::size_t size;
  };
  bool Admit(std::size_t size);

  scan::MemoryBudget::Hold* hold_;
  Block* blocks_ = nullptr;
  std::uint64_t used_ = 0;
  bool armed_ = false;
};

}  // namespace pagetally::transfer
