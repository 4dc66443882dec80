#include "transfer/EntryTransfer.h"

#include "scan/EntrySplit.h"

namespace pagetally::transfer {

EntryTransfer MeasureEntryTransfer(fs::FileSystem& fileSystem, std::string_view seekDir,
                                   std::string_view entry, Encodings encodings,
                                   const TransferRun& run) {
  EntryTransfer sent;
  const scan::EntrySplit split = scan::SplitEntryText(seekDir, entry);
  if (!split.dirName || fileSystem.ChangeDirectory(*split.dirName) == fs::FsError::None) {
    const fs::FsResult<std::uint64_t> length = fileSystem.FileLength(split.fileName);
    const auto file = fileSystem.OpenForReading(split.fileName);
    std::optional<TransferSizes> sizes;
    if (file && length) {
      const auto measure = [&] {
        return MeasureTransfer(*file.value, length.value, encodings, run.budget);
      };
      const std::optional<fs::FileIdentity> identity =
          run.memo ? file.value->IdentityAtOpen() : std::nullopt;
      sizes = identity ? run.memo->SizesOf(*identity, encodings, measure) : measure();
    }
    if (sizes) {
      sent.readable = true;
      sent.sizes = *sizes;
    } else if (length) {
      sent.sizes.raw = length.value;
      if (encodings.gzip) sent.sizes.gzip = length.value;
      if (encodings.br) sent.sizes.br = length.value;
    }
  }
  if (split.dirName && fileSystem.ChangeDirectory(seekDir) != fs::FsError::None) {
    sent.backAtSeekDir = false;
  }
  return sent;
}

}  // namespace pagetally::transfer
