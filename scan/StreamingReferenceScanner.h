// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

#include "scan/MemoryBudget.h"
#include "scan/ReferenceRun.h"
#include "scan/ReferenceScanner.h"

namespace pagetally::scan {

// Finds the same references as LiteralReferenceScanner, in the same order, without ever
// holding a line: the file is read in chunks into one reused buffer, and memory stays at
// the buffer plus the references still open (at most twice the reference cap of them).
//
// This works because the line structure only matters in two places. No token contains a
// carriage return, so a token never spans a line end and the passes can run over the raw
// bytes; and a carriage return ends a reference like any delimiter. The position right after
// a token is never a line's first character (it is at most the carriage return itself), so
// skipping it never reaches into the next line.
//
// Candidates are found by a vector search for a token's last byte together with the two
// bytes before it (TokenEndSearch.h), then confirmed against the whole token.
//
// A file of at least `chunkedFrom` bytes that can be read at offsets is searched in
// stretches by as many threads as are spare (ReadingThreads.h, ChunkedReferenceScan.h).
class StreamingReferenceScanner final : public ReferenceScanner {
 public:
  static constexpr std::size_t kDefaultChunkSize = 256 * 1024;
  static constexpr std::uint64_t kDefaultChunkedFrom = std::uint64_t{16} << 20;

  // `chunkSize` is the most that one read asks for; tests make it small to put every
  // token and line end across a chunk boundary. `maxReference` is the length at which a
  // reference is cut; tests make it small to reach it cheaply.
  explicit StreamingReferenceScanner(std::size_t chunkSize = kDefaultChunkSize,
                                     std::size_t maxReference = kMaxReferenceLength,
                                     std::uint64_t chunkedFrom = kDefaultChunkedFrom);

  // From now on what the helper threads of a stretched search find is held in `memory`,
  // shared with the other scans of a run (null: in none); a stretch past what it has free
  // is searched again by the scan's own thread. The bytes of the references still open
  // (detail::RunBuffers) are held there too, past a small size, unless within `prepaid`.
  void ShareMemory(MemoryBudget* memory, std::uint64_t prepaid = 0) {
    memory_ = memory;
    buffers_.memory = memory;
    buffers_.prepaid = prepaid;
  }

  using ReferenceScanner::Scan;
  bool Scan(fs::InputFile& file, const ScannedFile& scanned, ReferenceSink& sink) override;

 private:
  std::size_t chunkSize_;
  std::size_t maxReference_;
  std::uint64_t chunkedFrom_;
  MemoryBudget* memory_ = nullptr;
  // Kept between files so that a scan of many small files allocates once.
  detail::RunBuffers buffers_;
};

}  // namespace pagetally::scan
