#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/ReportModel.h"
#include "platform/fs/FileSystem.h"
#include "scan/DocumentScan.h"
#include "transfer/TransferSizes.h"

namespace pagetally::cli {

// The transfer sizes of one work-list entry.
struct EntryColumns {
  bool found = false;     // the entry has a size line
  bool readable = false;  // its file could be read again to be compressed
  // When found but not readable, each asked column holds the length that the scan
  // counted, as if the file were sent as it is.
  transfer::TransferSizes sizes;
};

// The transfer sizes of a finished scan's files, for the --compressed columns.
struct CompressedColumns {
  transfer::Encodings encodings;
  std::vector<EntryColumns> entries;  // slot 1 first
  // Exact sums over the found files.
  std::uint64_t gzipTotal = 0;
  std::uint64_t brTotal = 0;
};

// Measures every file that `scan` found and measured, where the scan found it.
CompressedColumns MeasureCompressedColumns(const scan::DocumentScan& scan,
                                           const fs::FileSystem& fileSystem,
                                           transfer::Encodings encodings);

// The report lines with the columns added: each size line gains the sizes of the asked
// encodings (and a mark for a file sent as it is), and lines with the exact totals of
// each encoding follow the summary.
std::vector<std::string> WithCompressedColumns(const std::vector<std::string>& lines,
                                               const CompressedColumns& columns,
                                               std::string_view lang);

// The columns as fields of the model's entries and totals, for the other formats.
void AddCompressedColumns(const CompressedColumns& columns, ReportModel& model);

}  // namespace pagetally::cli
