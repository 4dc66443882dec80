#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/fs/FileSystem.h"
#include "scan/DocumentScan.h"
#include "scan/ScanObserver.h"

namespace pagetally::scan {

enum class EntryState { Found, Absent, Unusable };

// Why an entry that names something on disk is still reported absent.
enum class UnusableReason {
  None,
  Directory,    // the name is a directory
  Device,       // a FIFO, device, socket or other file that is never read
  Hidden,       // a file the search passes over: a leading "." or a hidden or system mark
  Unreadable,   // refused, locked, or gone between the search and the read
  TooLong,      // longer than any path can be
  Wildcard,     // a pattern that files match, but no one file to read
  NoDirectory,  // the directory part cannot be made current
};

// Keys that stay the same whatever the interface language.
std::string_view StateKey(EntryState state);
std::string_view ReasonKey(UnusableReason reason);

struct EntryFacts {
  int referrer = 0;        // the entry whose reference added this one; 0 for the document
  std::uint64_t line = 0;  // 1-based line of that reference in the referrer; 0 for the document
  EntryState state = EntryState::Absent;
  UnusableReason reason = UnusableReason::None;
  std::uint64_t size = 0;    // for Found: the length that the report counted
  std::string resolvedPath;  // for Found: the drive path, spelt as on disk, of its file
  bool read = false;         // the walk read its file
};

// The facts of one scan per work-list slot, as the scan tells them. It asks the file system
// only about entries that are not found, to tell a directory or a device from a missing
// name, and where a file that was read really is.
class ScanRecord final : public ScanObserver {
 public:
  explicit ScanRecord(const fs::FileSystem& fileSystem) : fs_(fileSystem) {}

  const EntryFacts& Facts(int slot) const { return facts_.at(static_cast<std::size_t>(slot)); }

  void OnSeeded(std::string_view document) override;
  void OnEntryWalked(const WalkedEntry& walked) override;
  void OnEntryAdded(int slot, int referrer, std::uint64_t line) override;
  void OnEntryReported(int slot, std::optional<std::uint64_t> length) override;

 private:
  EntryFacts& At(int slot) { return facts_.at(static_cast<std::size_t>(slot)); }
  // Why the search found no file for `entry`, which is relative to the current directory.
  UnusableReason WhyNotFound(std::string_view entry) const;

  const fs::FileSystem& fs_;
  std::array<EntryFacts, kWorkListCapacity + 1> facts_;
};

}  // namespace pagetally::scan
