// SPDX-License-Identifier: MIT
#include "report/CompressedColumns.h"

#include "transfer/EntryTransfer.h"

namespace pagetally::report {

void AddCompressedColumns(const scan::DocumentScan& scan, const fs::FileSystem& fileSystem,
                          transfer::Encodings encodings, DocumentReport& report) {
  report.encodings = encodings;
  std::uint64_t gzipTotal = 0;
  std::uint64_t brTotal = 0;
  std::size_t slot = 0;
  for (const scan::EntryRecord& record : scan.Records()) {
    ReportEntry& entry = report.entries.at(slot++);
    if (record.state != scan::EntryState::Found) continue;
    const transfer::EntryTransfer sent =
        transfer::MeasureEntryTransfer(fileSystem, record, encodings);
    entry.gzip = sent.sizes.gzip;
    entry.br = sent.sizes.br;
    entry.sentAsIs = sent.sizes.alreadyCompressed;
    entry.readable = sent.readable;
    gzipTotal += sent.sizes.gzip.value_or(0);
    brTotal += sent.sizes.br.value_or(0);
  }
  if (encodings.gzip) report.gzipBytes = gzipTotal;
  if (encodings.br) report.brBytes = brTotal;
}

}  // namespace pagetally::report
