// SPDX-License-Identifier: MIT
#include "transfer/BrotliMemory.h"

#include <cstdlib>

namespace pagetally::transfer {

// Puts a header before each address handed to the encoder, so that Free can unlink the block and
// subtract its size without a search.
bool BrotliMemory::Admit(std::size_t size) {
  if (hold_ == nullptr || used_ + size <= hold_->bytes()) return true;
  // Asks only for the shortfall: with 900 used, 200 wanted and 1000 held, the hold grows by 100.
  return hold_->TryGrow(used_ + size - hold_->bytes());
}

void* BrotliMemory::Allocate(void* opaque, std::size_t size) {
  auto* memory = static_cast<BrotliMemory*>(opaque);
  const std::size_t whole = sizeof(Block) + size;
  // A sum that wrapped round is not above `size`, and is refused before it is counted.
  void* place = whole > size && memory->Admit(whole) ? std::malloc(whole) : nullptr;
  if (place == nullptr) {
    if (memory->armed_) {
      // The jump skips the caller's own disarming.
      memory->armed_ = false;
      std::longjmp(memory->jump, 1);
    }
    return nullptr;
  }
  auto* block = static_cast<Block*>(place);
  block->previous = nullptr;
  block->next = memory->blocks_;
  block->size = whole;
  if (memory->blocks_ != nullptr) memory->blocks_->previous = block;
  memory->blocks_ = block;
  memory->used_ += whole;
  return block + 1;
}

void BrotliMemory::Free(void* opaque, void* address) {
  if (address == nullptr) return;
  auto* memory = static_cast<BrotliMemory*>(opaque);
  Block* block = static_cast<Block*>(address) - 1;
  if (block->previous != nullptr) {
    block->previous->next = block->next;
  } else {
    memory->blocks_ = block->next;
  }
  if (block->next != nullptr) block->next->previous = block->previous;
  memory->used_ -= block->size;
  std::free(block);
}

// Free moves `blocks_` on to the next block, which ends the loop.
void BrotliMemory::FreeAll() {
  while (blocks_ != nullptr) Free(this, blocks_ + 1);
}

}  // namespace pagetally::transfer
