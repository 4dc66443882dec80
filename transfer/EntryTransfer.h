#pragma once

#include <string_view>

#include "platform/fs/FileSystem.h"
#include "transfer/TransferMemo.h"
#include "transfer/TransferSizes.h"

namespace pagetally::transfer {

// The transfer sizes of the file of one work-list entry.
struct EntryTransfer {
  bool readable = false;  // the file could be read to its end
  // When not readable, each asked column holds the length the file has, as if it were
  // sent as it is (none when even that cannot be had).
  TransferSizes sizes;
  // False when seekDir could not be made current again: no later entry may then be read,
  // since it would name a file elsewhere.
  bool backAtSeekDir = true;
};

// What the measurements of one run share: the sizes of the files measured already, and
// the memory that the encoders may hold at once. Either may be absent.
struct TransferRun {
  TransferMemo* memo = nullptr;
  scan::MemoryBudget* budget = nullptr;
};

// Reads the file of `entry` as the document scan does, from the entry's directory under
// `seekDir` (which must be current), and measures it in `encodings`; a file that `run`
// has measured already, by its identity as it is opened, is not read again.
EntryTransfer MeasureEntryTransfer(fs::FileSystem& fileSystem, std::string_view seekDir,
                                   std::string_view entry, Encodings encodings,
                                   const TransferRun& run = {});

}  // namespace pagetally::transfer
