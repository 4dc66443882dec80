// SPDX-License-Identifier: MIT
#include "scan/EntrySplit.h"

namespace pagetally::scan {

EntrySplit SplitEntryText(std::string_view seekDir, std::string_view entry) {
  EntrySplit split;
  const std::size_t last = entry.find_last_of("\\/");
  split.iSL = last == std::string_view::npos ? 0 : static_cast<int>(last + 1);
  if (split.iSL > 1) {
    const auto iSL = static_cast<std::size_t>(split.iSL);
    split.fullFilePath = std::string(entry.substr(0, iSL));
    split.dirName = std::string(seekDir) + "\\" + std::string(entry.substr(0, iSL - 1));
    split.fileName = std::string(entry.substr(iSL));
  } else {
    split.fileName = std::string(entry);
  }
  return split;
}

}  // namespace pagetally::scan
