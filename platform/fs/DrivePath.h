#pragma once

// Drive paths as text: splitting "C:\Web\..\site" into a drive and its components,
// before any host directory is asked. "\" and "/" both separate, a run of separators
// counts as one, and "." and ".." are taken away lexically (".." at a root stays there).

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

// The lower-case drive letter that `text` starts with ("c:..."), or 0.
char DriveLetterPrefix(std::string_view text);

// Splits `text` into its components, "." and ".." kept. Empty components are dropped.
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
