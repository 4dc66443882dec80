// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pagetally::scan {

// An entry cut at its last separator ("\" or "/").
struct EntrySplit {
  int iSL = 0;               // 1-based position of the last separator, 0 when there is none
  std::string fullFilePath;  // characters 1..iSL, or empty when iSL <= 1
  // seekDir, "\", characters 1..iSL-1: the directory to make current. None when iSL <= 1,
  // so that a name with no directory part, or one that starts at the drive's root
  // ("/top.gif"), is used from the current directory as it stands.
  std::optional<std::string> dirName;
  std::string fileName;  // what follows iSL (may be empty), or the whole entry
};

// The text part of SplitEntry; it touches no file system. A root `seekDir` ("C:\") gives
// two separators in a row in dirName, which the file system takes as one.
EntrySplit SplitEntryText(std::string_view seekDir, std::string_view entry);
// The same into `split`, whose texts keep their buffers: a scan splits every entry it
// walks. `entry` must not lie in `split`.
void SplitEntryText(std::string_view seekDir, std::string_view entry, EntrySplit& split);

}  // namespace pagetally::scan
