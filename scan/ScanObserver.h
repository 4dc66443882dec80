#pragma once

#include <cstdint>
#include <optional>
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

// Told by ScanSize what its report lines do not show: which file's reference added each
// entry and on which line, and what became of each entry. The report is the same with or
// without an observer.
//
// Call order within one ScanSize: OnSeeded; then, for each entry the walk takes in turn,
// OnEntryWalked, followed (for Read) by OnEntryAdded for every entry that its references
// add; then OnEntryReported for each entry in work-list order.
class ScanObserver {
 public:
  virtual ~ScanObserver() = default;
  // Whether OnEntryAdded needs its line numbers, which cost a pass over every byte read.
  virtual bool WantsLineNumbers() const { return true; }
  virtual void OnSeeded(std::string_view document) { static_cast<void>(document); }
  virtual void OnEntryWalked(const WalkedEntry& walked) { static_cast<void>(walked); }
  // Entry `slot` was added by a reference on line `line` (1-based) of entry `referrer`.
  virtual void OnEntryAdded(int slot, int referrer, std::uint64_t line) {
    static_cast<void>(slot);
    static_cast<void>(referrer);
    static_cast<void>(line);
  }
  // The report's verdict: the length it counted, or none for an absent line.
  virtual void OnEntryReported(int slot, std::optional<std::uint64_t> length) {
    static_cast<void>(slot);
    static_cast<void>(length);
  }
};

}  // namespace pagetally::scan
