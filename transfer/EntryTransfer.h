// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/fs/FileSystem.h"
#include "scan/EntryRecord.h"
#include "transfer/TransferSizes.h"

namespace pagetally::transfer {

// The transfer sizes of the file of one work-list entry.
struct EntryTransfer {
  bool readable = false;  // the file could be read to its end
  // When not readable, each asked column holds the length that the scan counted, as if
  // the file were sent as it is.
  TransferSizes sizes;
};

// Reads the file that the scan found for `record` (which must be Found), where the scan
// found it, and measures it in `encodings`.
EntryTransfer MeasureEntryTransfer(const fs::FileSystem& fileSystem,
                                   const scan::EntryRecord& record, Encodings encodings);

}  // namespace pagetally::transfer
