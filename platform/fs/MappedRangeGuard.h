// SPDX-License-Identifier: MIT
#pragma once

// A read of a mapped file past its end raises SIGBUS; a file that another process shortens
// while it is mapped does that to every page beyond its new end. A guard watches one mapped
// range on its thread: a bus error inside it puts zero pages over the rest of the range, so
// the reads go on and find zeros there, and the owner finds the file's new end when it asks
// for its length. Bus errors elsewhere end the process as they would without the guard.

#include <cstddef>

namespace pagetally::fs {

class MappedRangeGuard {
 public:
  // Takes one of the calling thread's few watch slots, if one is free.
  MappedRangeGuard();
  ~MappedRangeGuard();
  MappedRangeGuard(const MappedRangeGuard&) = delete;
  MappedRangeGuard& operator=(const MappedRangeGuard&) = delete;

  // Whether the guard has a slot; without one, no range may be watched, and the owner must
  // read its file without mapping it.
  bool Usable() const { return slot_ >= 0; }
  // Watches [begin, begin + length) for bus errors instead of the range watched before.
  // Only on the thread that made the guard.
  void Watch(const void* begin, std::size_t length);
  // Stops watching; call it before the range is unmapped.
  void Unwatch();

 private:
  int slot_ = -1;
};

}  // namespace pagetally::fs
