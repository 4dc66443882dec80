// SPDX-License-Identifier: MIT
#include "platform/fs/DrivePath.h"

namespace pagetally::fs {

char DriveLetterPrefix(std::string_view text) {
  if (text.size() < 2 || text[1] != ':') return 0;
  const char c = LowerDriveLetter(text[0]);
  return c >= 'a' && c <= 'z' ? c : 0;
}

std::string JoinDrivePath(std::string_view directory, std::string_view name) {
  std::string joined(directory);
  if (joined.empty() || !IsSeparator(joined.back())) joined += '\\';
  joined.append(name);
  return joined;
}

std::string_view DriveRootOf(std::string_view path) {
  return path.size() >= 3 && NamesDrive(path) && IsSeparator(path[2]) ? path.substr(0, 3)
                                                                      : std::string_view();
}

std::vector<std::string_view> SplitComponents(std::string_view text) {
  std::vector<std::string_view> parts;
  ForEachComponent(text, [&parts](std::string_view part) { parts.push_back(part); });
  return parts;
}

void AppendLexically(std::vector<std::string>& base, std::string_view relative) {
  // One pass over the text, and a string only for each component that survives: an entry
  // that climbs in and out of folders ("sub/../sub/../") thousands of times is resolved
  // several times per entry and scan, and must cost no more than reading it once.
  std::vector<std::string_view> kept;
  std::size_t baseKept = base.size();
  ForEachComponent(relative, [&kept, &baseKept](std::string_view part) {
    if (part.size() == 1 && part[0] == '.') return;
    if (part.size() == 2 && part[0] == '.' && part[1] == '.') {
      if (!kept.empty()) {
        kept.pop_back();
      } else if (baseKept > 0) {
        --baseKept;
      }
      return;
    }
    kept.push_back(part);
  });
  base.resize(baseKept);
  base.insert(base.end(), kept.begin(), kept.end());
}

std::string FormatDrivePath(char drive, const std::vector<std::string>& components) {
  std::string text;
  text += UpperDriveLetter(drive);
  text += ':';
  if (components.empty()) return text + '\\';
  for (const std::string& part : components) {
    text += '\\';
    text += part;
  }
  return text;
}

}  // namespace pagetally::fs
