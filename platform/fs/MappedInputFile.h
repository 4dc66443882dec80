// SPDX-License-Identifier: MIT
#pragma once

// A large file read through a read-only mapping, one window at a time, so that its bytes are
// searched where the page cache holds them instead of being copied out first. Read still
// works as for any host file; a file is read one way only.
//
// A file that shrinks while it is mapped does not end the process: the window's pages past
// the new end read as zeros (MappedRangeGuard), and the next Lend finds the new length and
// ends the file there.

#include <cstddef>
#include <cstdint>

#include "platform/fs/MappedRangeGuard.h"
#include "platform/fs/PosixInputFile.h"

namespace pagetally::fs {

class MappedInputFile final : public PosixInputFile {
 public:
  // Smaller files are read: setting up a mapping costs more than copying a few pages.
  static constexpr std::uint64_t kLendFrom = std::uint64_t{1} << 20;
  // Bytes mapped at a time; the resident memory of a scan grows by this much at most.
  static constexpr std::size_t kWindowSize = std::size_t{16} << 20;

  // `windowSize` (a multiple of the page size) is for tests that put every byte near the
  // edge of a window cheaply.
  explicit MappedInputFile(int fd, std::size_t windowSize = kWindowSize)
      : PosixInputFile(fd, false), windowSize_(windowSize) {}
  ~MappedInputFile() override;

  bool CanLend() const override { return guard_.Usable(); }
  bool Lend(std::uint64_t from, FileWindow& window) override;

 private:
  void Unmap();

  std::size_t windowSize_;
  MappedRangeGuard guard_;
  void* mapping_ = nullptr;
  std::size_t mappedLength_ = 0;
};

}  // namespace pagetally::fs
