#include "platform/fs/DrivePath.h"

namespace pagetally::fs {

char DriveLetterPrefix(std::string_view text) {
  if (text.size() < 2 || text[1] != ':') return 0;
  const char c = text[0];
  if (c >= 'a' && c <= 'z') return c;
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  return 0;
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
  text += static_cast<char>(drive >= 'a' && drive <= 'z' ? drive - 'a' + 'A' : drive);
  text += ':';
  if (components.empty()) return text + '\\';
  for (const std::string& part : components) {
    text += '\\';
    text += part;
  }
  return text;
}

}  // namespace pagetally::fs
