// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/fs/FileSystem.h"
#include "scan/MemoryBudget.h"
#include "scan/ReferenceRun.h"
#include "scan/ReferenceScanner.h"

namespace pagetally::scan {

// How a large file is cut and searched by several threads at once.
struct ChunkedScanPlan {
  // Bytes of the file that each stretch owns; at least twice the look-ahead after a token.
  std::uint64_t stretch = std::uint64_t{4} << 20;
  // Bytes before its own that each stretch's search goes through first, to come to the
  // state in which the search before it left the file there.
  std::uint64_t warmUp = 4096;
  std::size_t read = 256 * 1024;  // bytes per read
  std::size_t maxReference = kMaxReferenceLength;
  unsigned threads = 1;  // the calling thread included
  // Where the finds of each stretch are held until they are handed on (null: nowhere). A
  // stretch whose finds do not fit is searched again by the calling thread in pieces of
  // about `piece` bytes, each handed on before the next, held in no budget.
  MemoryBudget* memory = nullptr;
  std::uint64_t piece = std::uint64_t{256} << 10;
};

// Gives `sink` the references of the first `length` bytes of `file` (which CanReadAt), in
// order and with their lines, exactly as one search from the start gives them.
//
// Each stretch is searched on its own, starting `warmUp` bytes early, and gives the
// references whose first token ends in it, the references still open at its end, and where
// a token could begin when it ends. Handing them on in order, the calling thread checks that
// each stretch began in the state in which the one before it ended; in the rare input where
// the warm-up did not get there (tokens packed one behind the other for all of it), it
// searches that stretch again from the known state. The references still open at a
// stretch's end are read again from the file up to their delimiter.
//
// Returns false when a read failed; the references given up to then stand. A file that is
// shorter than `length` ends where its reads end.
bool ScanInChunks(fs::InputFile& file, std::uint64_t length, ReferenceSink& sink,
                  const ChunkedScanPlan& plan, detail::RunBuffers& callerBuffers);

}  // namespace pagetally::scan
