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
  // A file named by several entries, or reached by several paths, is measured once.
  transfer::TransferMemo memo;
  for (const scan::EntryRecord& record : scan.Records()) {
    ReportEntry& entry = report.entries.at(slot++);
    if (record.state != scan::EntryState::Found) continue;
    const transfer::EntryTransfer sent =
        transfer::MeasureEntryTransfer(fileSystem, record, encodings, {&memo, nullptr});
    entry.gzip = sent.sizes.gzip;
    entry.br = sent.sizes.br;
    // The machine formats name an incompressible file's way of being sent as they name a
    // format's.
    entry.sentAsIs = sent.sizes.outOfMemory      ? std::string_view("unmeasured")
                     : sent.sizes.incompressible ? std::string_view("incompressible")
                                                 : sent.sizes.alreadyCompressed;
    entry.readable = sent.readable;
    entry.incompressible = sent.sizes.incompressible;
    entry.outOfMemory = sent.sizes.outOfMemory;
    if (encodings.br) entry.brQuality = sent.sizes.brQuality;
    entry.holeBytes = sent.sizes.holeBytes;
    gzipTotal += sent.sizes.gzip.value_or(0);
    brTotal += sent.sizes.br.value_or(0);
  }
  if (encodings.gzip) report.gzipBytes = gzipTotal;
  if (encodings.br) report.brBytes = brTotal;
}

}  // namespace pagetally::report
