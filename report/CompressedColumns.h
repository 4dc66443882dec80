// SPDX-License-Identifier: MIT
#pragma once

#include "platform/fs/FileSystem.h"
#include "report/DocumentReport.h"
#include "scan/DocumentScan.h"
#include "transfer/TransferSizes.h"

namespace pagetally::report {

// Measures in `encodings` every file that `scan` found, where the scan found it, and puts
// the sizes in the report's entries (slot for slot) and its totals.
void AddCompressedColumns(const scan::DocumentScan& scan, const fs::FileSystem& fileSystem,
                          transfer::Encodings encodings, DocumentReport& report);

}  // namespace pagetally::report
