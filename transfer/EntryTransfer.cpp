// SPDX-License-Identifier: MIT
#include "transfer/EntryTransfer.h"

namespace pagetally::transfer {

EntryTransfer MeasureEntryTransfer(const fs::FileSystem& fileSystem,
                                   const scan::EntryRecord& record, Encodings encodings,
                                   const TransferRun& run) {
  EntryTransfer sent;
  // The drive path is spelt as on disk, so opening it looks nothing up by another rule.
  const auto file = fileSystem.OpenForReading(record.drivePath);
  std::optional<TransferSizes> sizes;
  if (file) {
    const auto measure = [&]() -> std::optional<TransferSizes> {
      std::optional<TransferSizes> measured =
          MeasureTransfer(*file.value, record.length, encodings, run.budget);
      if (!measured || !measured->outOfMemory || run.budget == nullptr) return measured;
      // Out of memory beside the other workers' encoders: once more, alone.
      const auto again = fileSystem.OpenForReading(record.drivePath);
      if (!again) return measured;
      return MeasureTransfer(*again.value, record.length, encodings, run.budget, true);
    };
    const std::optional<fs::FileIdentity> identity =
        run.memo ? file.value->IdentityAtOpen() : std::nullopt;
    sizes = identity ? run.memo->SizesOf(*identity, encodings, measure) : measure();
  }
  if (sizes) {
    sent.readable = true;
    sent.sizes = *sizes;
    return sent;
  }
  sent.sizes.raw = record.length;
  if (encodings.gzip) sent.sizes.gzip = record.length;
  if (encodings.br) sent.sizes.br = record.length;
  return sent;
}

}  // namespace pagetally::transfer
