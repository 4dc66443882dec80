// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/fs/FileSystem.h"
#include "scan/KeptReferences.h"
#include "scan/MemoryBudget.h"
#include "scan/ReadingMemo.h"
#include "scan/ReferenceScanner.h"
#include "scan/SharedReadFiles.h"

namespace pagetally::scan {

// What the files that one scan has read told it, by file identity and reading, so that a
// file that many entries name (spellings that differ, links to it) is read once: its
// references and the charset that it declares (KeptReferences). With a SharedReadFiles,
// what the other scans of a run have read counts too, and what this one reads is kept there.
//
// They are kept up to a byte budget; a file whose references would pass it is read again
// each time, as is a file that cannot tell its identity, one whose read failed, and one that
// changed while it was read.
class ReadFiles {
 public:
  static constexpr std::size_t kDefaultBudget = std::size_t{16} << 20;

  explicit ReadFiles(std::size_t budget = kDefaultBudget) : budget_(budget) {}

  // Gives the references of `file` to `sink` in order and returns the charset that the file
  // declares (DeclaredCharset): what an earlier read of the same file found, or else what
  // `scanner` and the file's head give now.
  // `share`: what the reading gives is kept, in the shared table or this reader's own; a
  // page's own document, which no other page reads and its scan reads once, is not.
  std::string Read(fs::InputFile& file, const ScannedFile& scanned, ReferenceScanner& scanner,
                   ReferenceSink& sink, bool share = true);
  // What an earlier read of the bytes of `identity` gave that can stand for a reading by
  // `scanner` for `sink`, or null: then the file must be read.
  const KeptReferences* Known(const fs::FileIdentity& identity, const ScannedFile& scanned,
                              const ReferenceScanner& scanner, const ReferenceSink& sink) const;

  // From now on the references kept, and those being kept while a file is read, are held
  // in `memory` (null: in none); past what it has free, a file is not kept, and is read
  // again where it is needed.
  void ShareMemory(MemoryBudget* memory) {
    memory_ = memory;
    ownHeld_ = memory != nullptr ? memory->TryTake(0) : MemoryBudget::Hold();
    used_ = 0;
    kept_.clear();
  }

  // Forgets what this scan read; what is kept in the shared table stays there.
  void Clear();
  // Shares with the other scans of a run from now on (null: no longer).
  void Share(SharedReadFiles* shared) {
    shared_ = shared;
    sharedSeen_.Clear();
  }

 private:
  class Recorder;

  std::size_t budget_;
  std::size_t used_ = 0;
  MemoryBudget* memory_ = nullptr;
  MemoryBudget::Hold ownHeld_;  // what kept_ holds of memory_
  std::unordered_map<ReadingOf, KeptReferences, ReadingHash> kept_;
  SharedReadFiles* shared_ = nullptr;
  // What this reader has found in the shared table, kept from scan to scan so that the
  // table's locks are taken about once per file and reader.
  mutable ReadingMemo sharedSeen_;
};

}  // namespace pagetally::scan
