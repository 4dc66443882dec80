// SPDX-License-Identifier: MIT
#pragma once

// Drive paths as text, the one place for their rules: separators, drive letters and their
// case, joining, and splitting "C:\Web\..\site" into a drive and its components before any
// host directory is asked. "\" and "/" both separate, a run of separators counts as one,
// and "." and ".." are taken away lexically (".." at a root stays there). Host paths have
// their own rules in HostPath.h.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pagetally::fs {

struct ParsedPath {
  char drive = 0;                       // lower-case letter
  std::vector<std::string> components;  // from the drive's root, no "." or ".."
  // Whether the text ended with a separator, so that it cannot denote a file.
  bool endsWithSeparator = false;
};

inline bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// Calls `step` with each component of `text` in order, separators of either kind and in
// any number skipped. Paths are resolved several times per entry: components are short,
// so a byte loop finds their ends sooner than a call would.
template <typename Step>
void ForEachComponent(std::string_view text, Step&& step) {
  const char* const bytes = text.data();
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size) {
    if (IsSeparator(bytes[i])) {
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < size && !IsSeparator(bytes[end])) ++end;
    step(std::string_view(bytes + i, end - i));
    i = end;
  }
}

// Drive letters in either case; other characters stay as they are.
inline char LowerDriveLetter(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
inline char UpperDriveLetter(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The lower-case drive letter that `text` starts with ("c:..."), or 0.
char DriveLetterPrefix(std::string_view text);
// Whether `text` begins with a drive letter and its colon ("c:", "D:\x").
inline bool NamesDrive(std::string_view text) {
  return DriveLetterPrefix(text) != 0;
}
// Whether `text` is a drive letter and its colon alone ("c:"): that drive's current
// directory, not its root.
inline bool IsBareDrive(std::string_view text) {
  return text.size() == 2 && NamesDrive(text);
}
// Whether both texts begin with the same character, a letter in either case: the same
// drive for a drive path and a drive text ("D:\x", "d: [DATA]").
inline bool SameDriveLetter(std::string_view a, std::string_view b) {
  return !a.empty() && !b.empty() && LowerDriveLetter(a[0]) == LowerDriveLetter(b[0]);
}

// `directory` and `name` joined by one "\", none added after a separator ("C:\" + "x").
std::string JoinDrivePath(std::string_view directory, std::string_view name);

// The root that `path` starts with ("C:\" of "C:\Web"), empty when it starts with none.
std::string_view DriveRootOf(std::string_view path);

// Splits `text` into its components, "." and ".." kept. Empty components are dropped.
// With DriveRootOf: "C:\Web\site" is the root "C:\" and the components "Web", "site".
std::vector<std::string_view> SplitComponents(std::string_view text);

// Appends the components of `relative` to `base`, taking "." and ".." away.
void AppendLexically(std::vector<std::string>& base, std::string_view relative);

// Resolves `text` against the current drive and the current directory of the drive it
// names. `currentComponents(letter)` gives a drive's current directory.
template <class CurrentDirectoryOf>
ParsedPath ParseDrivePath(std::string_view text, char currentDrive,
                          const CurrentDirectoryOf& currentComponents) {
  ParsedPath parsed;
  parsed.drive = currentDrive;
  if (const char letter = DriveLetterPrefix(text)) {
    parsed.drive = letter;
    text.remove_prefix(2);
  }
  if (text.empty() || !IsSeparator(text.front())) {
    parsed.components = currentComponents(parsed.drive);
  }
  AppendLexically(parsed.components, text);
  parsed.endsWithSeparator = !text.empty() && IsSeparator(text.back());
  return parsed;
}

// "C:\a\b": upper-case letter, "\" between components, "\" after the letter only at a root.
std::string FormatDrivePath(char drive, const std::vector<std::string>& components);

}  // namespace pagetally::fs
