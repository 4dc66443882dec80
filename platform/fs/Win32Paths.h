// SPDX-License-Identifier: MIT
#pragma once

// Absolute Windows paths as the system resolves them, and the system's answers about the
// entries that they name.

#include "platform/fs/Win32Api.h"

#include <string>
#include <string_view>

#include "platform/fs/FsError.h"

namespace pagetally::fs {

// `path` made absolute and normal by the system's own rules (GetFullPathNameW): "\" and
// "/" alike, "." and "..", the trailing dots and blanks that Windows drops. A device name
// ("NUL", "COM1") or any result that is not "X:\..." is NotAFile.
FsResult<std::wstring> FullPathName(const std::wstring& path);

// `fullPath` in the form the file calls take: "\\?\" before a path too long for the plain
// form, which turns the length limit off and needs no further normalising.
std::wstring ApiPath(const std::wstring& fullPath);

// The existing `fullPath` (a full path without wildcards) spelt as on disk, each
// component as the directory listing gives it.
FsResult<std::wstring> SpeltAsOnDisk(const std::wstring& fullPath);

// `directory` and `name` joined by one "\".
inline std::wstring JoinWide(const std::wstring& directory, std::wstring_view name) {
  std::wstring joined = directory;
  if (joined.empty() || joined.back() != L'\\') joined.push_back(L'\\');
  joined.append(name);
  return joined;
}

// Where the last component of a full path starts: after the last "\".
std::size_t LastComponentStart(std::wstring_view fullPath);

// Whether the search shows `found`: an ordinary file (or, with `directory`, a
// directory) that is neither hidden nor system and whose name does not start with ".".
bool IsShownEntry(const WIN32_FIND_DATAW& found, bool directory);

FsError ErrorFromWin32(DWORD code);

// Closes a search handle at the end of a scope.
class FindHandle {
 public:
  explicit FindHandle(HANDLE handle) : handle_(handle) {}
  ~FindHandle() {
    if (ok()) FindClose(handle_);
  }
  FindHandle(const FindHandle&) = delete;
  FindHandle& operator=(const FindHandle&) = delete;
  bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// FindFirstFileExW for `pattern` (an ApiPath), without short names.
inline HANDLE FindFirst(const std::wstring& pattern, WIN32_FIND_DATAW& found) {
  return FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                          0);
}

}  // namespace pagetally::fs
