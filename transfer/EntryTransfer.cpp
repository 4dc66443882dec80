#include "transfer/EntryTransfer.h"

#include "scan/EntrySplit.h"

namespace pagetally::transfer {

EntryTransfer MeasureEntryTransfer(fs::FileSystem& fileSystem, std::string_view seekDir,
                                   std::string_view entry, Encodings encodings) {
  EntryTransfer sent;
  const scan::EntrySplit split = scan::SplitEntryText(seekDir, entry);
  if (!split.dirName || fileSystem.ChangeDirectory(*split.dirName) == fs::FsError::None) {
    const fs::FsResult<std::uint64_t> length = fileSystem.FileLength(split.fileName);
    const auto file = fileSystem.OpenForReading(split.fileName);
    std::optional<TransferSizes> sizes;
    if (file && length) sizes = MeasureTransfer(*file.value, length.value, encodings);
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
