// SPDX-License-Identifier: MIT
#pragma once

namespace pagetally::scan {

// Threads that the scans of large files may add to their own, counted for the whole
// process: a program says how many it may run beside its own threads, every thread that
// it keeps busy otherwise (a worker of a site run) borrows one for as long as it works, and
// the scan of a large file borrows what is left while it reads. None until a program says;
// it says so once, before its first scan.
void SetSpareReadingThreads(unsigned count);

// Up to `wanted` of the spare threads, given back when this goes; fewer, or none, when
// others have them.
class BorrowedThreads {
 public:
  explicit BorrowedThreads(unsigned wanted);
  ~BorrowedThreads();
  BorrowedThreads(const BorrowedThreads&) = delete;
  BorrowedThreads& operator=(const BorrowedThreads&) = delete;

  unsigned count() const { return count_; }

 private:
  unsigned count_ = 0;
};

}  // namespace pagetally::scan
