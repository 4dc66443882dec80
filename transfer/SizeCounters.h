// SPDX-License-Identifier: MIT
#pragma once

#include <zlib.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "scan/MemoryBudget.h"

namespace pagetally::transfer {

// Counts the bytes of the gzip member that zlib writes (at `level`, 9 unless a probe asks
// for less), with the largest window and memory level 9. GNU gzip -9 makes the same
// matches but may end its deflate blocks elsewhere, so its output can differ by a few
// bytes in a thousand; the header that zlib writes for a window of 15 + 16 carries
// neither name nor time stamp, as -n asks.
class GzipCounter {
 public:
  explicit GzipCounter(int level = 9);
  ~GzipCounter();
  GzipCounter(const GzipCounter&) = delete;
  GzipCounter& operator=(const GzipCounter&) = delete;

  bool Add(const char* bytes, std::size_t size) { return Run(bytes, size, Z_NO_FLUSH); }
  std::optional<std::uint64_t> Finish();
  // Whether it failed for want of memory.
  bool outOfMemory() const { return outOfMemory_; }

 private:
  bool Run(const char* bytes, std::size_t size, int flush);

  z_stream stream_{};
  std::array<Bytef, std::size_t{1} << 16> scratch_{};
  bool ok_ = false;
  bool outOfMemory_ = false;
};

// The window that the brotli command picks for a file of `length` bytes when given none:
// the smallest from 10 bits up whose reach (its size less 16) covers the file, at most 24.
std::uint32_t BrotliWindowBits(std::uint64_t length);

// Counts the bytes of the stream that `brotli -q QUALITY` writes for a file of `length`
// bytes. A build without Brotli counts nothing: Add and Finish fail.
//
// The encoder's memory is held in `memory` (null: bound by the system alone), grown while
// the budget has more free; when it runs out, Add or Finish fail and outOfMemory says so.
class BrotliCounter {
 public:
  BrotliCounter(std::uint64_t length, int quality, scan::MemoryBudget::Hold* memory = nullptr);
  ~BrotliCounter();
  BrotliCounter(const BrotliCounter&) = delete;
  BrotliCounter& operator=(const BrotliCounter&) = delete;

  bool Add(const char* bytes, std::size_t size) { return Run(bytes, size, false); }
  std::optional<std::uint64_t> Finish();
  bool outOfMemory() const { return outOfMemory_; }

 private:
  bool Run(const char* bytes, std::size_t size, bool finish);

  struct State;  // the encoder's
  State* state_ = nullptr;
  std::uint64_t total_ = 0;
  bool outOfMemory_ = false;
};

// About how much memory the encoders allocate at their peak for a file of `length` bytes,
// gzip's and Brotli's at `brQuality` (0: none), from measured peaks with a margin: at
// quality 10 and 11 the matches of the input's first block and a tree of the window, at
// the lower qualities hash tables beside the window. The run's budget holds this much for
// an encoder before it starts, so it is kept close to the peak: encoders that would fit
// beside each other are not kept waiting.
std::uint64_t EncoderMemory(std::uint64_t length, bool gzip, int brQuality);

// What a run of `count` zero bytes adds to gzip's and Brotli's count in the middle of a
// file, at the rate measured once per process on a long run of zeros: the holes of a
// sparse file are counted so, not read.
std::uint64_t GzipCostOfZeros(std::uint64_t count);
std::uint64_t BrotliCostOfZeros(std::uint64_t count, int quality);

}  // namespace pagetally::transfer
