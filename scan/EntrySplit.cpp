// SPDX-License-Identifier: MIT
#include "scan/EntrySplit.h"

namespace pagetally::scan {

// Cuts an entry after its last separator into a directory part and a file name. The other form
// refills the caller's split and sets every field, so nothing of an earlier entry survives.
EntrySplit SplitEntryText(std::string_view seekDir, std::string_view entry) {
  EntrySplit split;
  SplitEntryText(seekDir, entry, split);
  return split;
}

void SplitEntryText(std::string_view seekDir, std::string_view entry, EntrySplit& split) {
  // A loop over the bytes: find_last_of asks memchr for every byte.
  std::size_t past = entry.size();
  while (past > 0 && entry[past - 1] != '\\' && entry[past - 1] != '/') --past;
  split.iSL = static_cast<int>(past);
  // For "a/b.gif" iSL is 2 and fileName "b.gif"; for "/top.gif" iSL is 1, so fileName keeps the
  // separator.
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
