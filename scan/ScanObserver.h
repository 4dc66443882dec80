// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/fs/FsError.h"

namespace pagetally::scan {

// What the walk did with one entry.
struct WalkedEntry {
  enum class Outcome {
    NotFound,         // the existence test failed; seekDir is current
    DirectoryFailed,  // its directory could not be made current
    FileFailed,       // its file could not be opened or measured; its directory is current
    Read,             // its file is about to be read; its directory is current
  };
  int slot = 0;
  std::string_view entry;
  Outcome outcome = Outcome::NotFound;
  fs::FsError error = fs::FsError::None;  // why, for DirectoryFailed and FileFailed
  std::string_view fileName;              // the name to use in the current directory
  std::uint64_t length = 0;               // for Read
};

// Told by ScanSize how its walk goes, while it runs: for a progress display. What the scan
// found out about each entry is in its records (DocumentScan::Records) once it has ended.
//
// Call order within one ScanSize: OnSeeded; then OnEntryWalked for each entry the walk
// takes, in turn.
class ScanObserver {
 public:
  virtual ~ScanObserver() = default;
  virtual void OnSeeded(std::string_view document) { static_cast<void>(document); }
  virtual void OnEntryWalked(const WalkedEntry& walked) { static_cast<void>(walked); }
};

}  // namespace pagetally::scan
