#include "platform/fs/DrivePath.h"

#include <cstring>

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

namespace {

// The separators of a text from left to right, found by memchr: a long path is mostly
// short components, and a byte-by-byte test of every character is what costs.
class SeparatorSearch {
 public:
  explicit SeparatorSearch(std::string_view text)
      : text_(text), backslash_(Find('\\', 0)), slash_(Find('/', 0)) {}

  // The position of the first separator at or after `from`, or the text's size.
  std::size_t From(std::size_t from) {
    if (backslash_ < from) backslash_ = Find('\\', from);
    if (slash_ < from) slash_ = Find('/', from);
    return backslash_ < slash_ ? backslash_ : slash_;
  }

 private:
  std::size_t Find(char separator, std::size_t from) const {
    if (from >= text_.size()) return text_.size();
    const void* found = std::memchr(text_.data() + from, separator, text_.size() - from);
    return found == nullptr
               ? text_.size()
               : static_cast<std::size_t>(static_cast<const char*>(found) - text_.data());
  }

  std::string_view text_;
  std::size_t backslash_;
  std::size_t slash_;
};

}  // namespace

void AppendLexically(std::vector<std::string>& base, std::string_view relative) {
  // One pass over the text, and a string only for each component that survives: an entry
  // that climbs in and out of folders ("sub/../sub/../") thousands of times is resolved
  // several times per entry and scan, and must cost no more than reading it once.
  std::vector<std::string_view> kept;
  std::size_t baseKept = base.size();
  SeparatorSearch separators(relative);
  std::size_t i = 0;
  while (i < relative.size()) {
    const std::size_t end = separators.From(i);
    const std::string_view part(relative.data() + i, end - i);
    i = end + 1;
    if (part.empty() || (part.size() == 1 && part[0] == '.')) continue;
    if (part.size() == 2 && part[0] == '.' && part[1] == '.') {
      if (!kept.empty()) {
        kept.pop_back();
      } else if (baseKept > 0) {
        --baseKept;
      }
      continue;
    }
    kept.push_back(part);
  }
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
