// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "platform/fs/FileSystem.h"
#include "scan/EntryRecord.h"
#include "transfer/TransferMemo.h"
#include "transfer/TransferSizes.h"

namespace pagetally::transfer {

// The transfer sizes of the file of one work-list entry.
struct EntryTransfer {
  bool readable = false;  // the file could be read to its end
  // When not readable, each asked column holds the length that the scan counted, as if
  // the file were sent as it is.
  TransferSizes sizes;
};

// What the measurements of one run share: the sizes of the files measured already, and
// the memory that the encoders may hold at once. Either may be absent.
struct TransferRun {
  TransferMemo* memo = nullptr;
  scan::MemoryBudget* budget = nullptr;
};

// Reads the file that the scan found for `record` (which must be Found), where the scan
// found it, and measures it in `encodings`; a file that `run` has measured already, by
// its identity as it is opened, is not read again.
EntryTransfer MeasureEntryTransfer(const fs::FileSystem& fileSystem,
                                   const scan::EntryRecord& record, Encodings encodings,
                                   const TransferRun& run = {});

}  // namespace pagetally::transfer
