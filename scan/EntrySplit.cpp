// SPDX-License-Identifier: MIT
#include "scan/EntrySplit.h"

namespace pagetally::scan {

EntrySplit SplitEntryText(std::string_view seekDir, std::string_view entry) {
  EntrySplit split;
  SplitEntryText(seekDir, entry, split);
  return split;
}

void SplitEntryText(std::string_view seekDir, std::string_view entry, EntrySplit& split) {
  const std::size_t last = entry.find_last_of("\\/");
  split.iSL = last == std::string_view::npos ? 0 : static_cast<int>(last + 1);
  if (split.iSL > 1) {
    const auto iSL = static_cast<std::size_t>(split.iSL);
    split.fullFilePath.assign(entry.substr(0, iSL));
    std::string& dirName = split.dirName ? *split.dirName : split.dirName.emplace();
    dirName.assign(seekDir);
    dirName += '\\';
    dirName.append(entry.substr(0, iSL - 1));
    split.fileName.assign(entry.substr(iSL));
  } else {
    split.fullFilePath.clear();
    split.dirName.reset();
    split.fileName.assign(entry);
  }
}

}  // namespace pagetally::scan
