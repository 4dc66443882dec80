// SPDX-License-Identifier: MIT
#include "platform/fs/Win32Paths.h"

namespace pagetally::fs {

namespace {

// The plain form's limit: MAX_PATH less room for the terminating NUL.
constexpr std::size_t kPlainPathLimit = MAX_PATH - 1;

// Accepts "C:\" and "c:\web"; a share such as "\\server\share" and a device such as "\\.\NUL"
// fail.
bool IsDriveRootForm(const std::wstring& path) {
  return path.size() >= 3 &&
         ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')) &&
         path[1] == L':' && path[2] == L'\\';
}

}  // namespace

FsResult<std::wstring> FullPathName(const std::wstring& path) {
  // With no buffer the call returns the size needed, terminating NUL included; the second call
  // returns the length without it. A second result as large as `size` means that the path did not
  // fit after all.
  DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return ErrorFromWin32(GetLastError());
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return ErrorFromWin32(GetLastError());
  full.resize(length);
  if (!IsDriveRootForm(full)) return FsError::NotAFile;
  // Upper-cases the drive letter, so "c:\web" and "C:\web" give the same root. The check above has
  // already ensured that it is an ASCII letter.
  full[0] = static_cast<wchar_t>(full[0] >= L'a' ? full[0] - L'a' + L'A' : full[0]);
  return full;
}

std::wstring ApiPath(const std::wstring& fullPath) {
  // MAX_PATH is 260, so 259 characters still go plain and 260 get the prefix.
  if (fullPath.size() <= kPlainPathLimit) return fullPath;
  return L"\\\\?\\" + fullPath;
}

std::size_t LastComponentStart(std::wstring_view fullPath) {
  const std::size_t separator = fullPath.rfind(L'\\');
  // "C:\Web\a.htm" gives 7. A path that ends in "\" gives its own size, an empty last component.
  return separator == std::wstring_view::npos ? 0 : separator + 1;
}

// Looks up one component at a time, each below the parent as already corrected: for "C:\WEB\SITE"
// it asks for "C:\WEB", then perhaps "C:\Web\SITE". The first three characters are taken over as
// the root without a lookup, so the path has to start with "X:\".
FsResult<std::wstring> SpeltAsOnDisk(const std::wstring& fullPath) {
  std::wstring spelt = fullPath.substr(0, 3);
  std::size_t start = 3;
  while (start < fullPath.size()) {
    std::size_t end = fullPath.find(L'\\', start);
    if (end == std::wstring::npos) end = fullPath.size();
    // Doubled or trailing separators leave an empty component, which is skipped.
    if (end > start) {
      const std::wstring asked = spelt + fullPath.substr(start, end - start);
      WIN32_FIND_DATAW found;
      FindHandle search(FindFirst(ApiPath(asked), found));
      // The error code is read before `search` goes out of scope, and one missing component fails
      // the whole path.
      if (!search.ok()) return ErrorFromWin32(GetLastError());
      if (spelt.back() != L'\\') spelt.push_back(L'\\');
      spelt += found.cFileName;
      spelt.push_back(L'\\');
    }
    start = end + 1;
  }
  // Drops the separator added after the last component, but a bare root keeps its own: "C:\" must
  // not become "C:", which means the drive's current directory.
  if (spelt.size() > 3 && spelt.back() == L'\\') spelt.pop_back();
  return spelt;
}

bool IsShownEntry(const WIN32_FIND_DATAW& found, bool directory) {
  constexpr DWORD kHidden = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;
  // The test for a leading dot also drops the "." and ".." entries of a listing.
  if ((found.dwFileAttributes & kHidden) != 0 || found.cFileName[0] == L'.') return false;
  return ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) == directory;
}

// Groups the system's codes into the few cases that callers tell apart. A file locked by another
// process counts as AccessDenied, and a code not listed here becomes IoError.
FsError ErrorFromWin32(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_NO_MORE_FILES:
      return FsError::NotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return FsError::AccessDenied;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return FsError::InvalidName;
    case ERROR_DIRECTORY:
      return FsError::NotADirectory;
    case ERROR_NOT_READY:
      return FsError::NoMedium;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return FsError::NoSpace;
    case ERROR_WRITE_PROTECT:
      return FsError::ReadOnly;
    default:
      return FsError::IoError;
  }
}

}  // namespace pagetally::fs
