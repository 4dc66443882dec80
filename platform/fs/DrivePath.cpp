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
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsSeparator(text[i])) ++i;
    std::size_t end = i;
    while (end < text.size() && !IsSeparator(text[end])) ++end;
    if (end > i) parts.push_back(text.substr(i, end - i));
    i = end;
  }
  return parts;
}

void AppendLexically(std::vector<std::string>& base, std::string_view relative) {
  for (std::string_view part : SplitComponents(relative)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!base.empty()) base.pop_back();
      continue;
    }
    base.emplace_back(part);
  }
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
