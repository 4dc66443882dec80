// SPDX-License-Identifier: MIT
// What Win32FileSystem writes: the settings file's replacement and its folders.
#include <string>

#include "platform/fs/Win32FileSystem.h"
#include "platform/fs/Win32Paths.h"
#include "platform/fs/Win32Text.h"

namespace pagetally::fs {

namespace {

// A new file beside `target` that no other writer picks: the process and a counter.
std::wstring TemporaryBeside(const std::wstring& directory, unsigned attempt) {
  // Two threads that ask within the same tick and on the same attempt form the same name.
  // CREATE_NEW then lets one of them have it, and the other goes on to its next attempt.
  return JoinWide(directory, L"~pagetally-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                 std::to_wstring(GetTickCount64()) + L"-" +
                                 std::to_wstring(attempt) + L".tmp");
}

HANDLE CreateNew(const std::wstring& path, DWORD flags) {
  // CREATE_NEW fails with ERROR_FILE_EXISTS instead of opening or emptying a file that is there,
  // and share mode 0 keeps others from opening the file while it is written.
  return CreateFileW(ApiPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, flags, nullptr);
}

FsError WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    // WriteFile takes a 32-bit count, so the bytes go in pieces of at most 1 GiB: 2.5 GiB need at
    // least three calls.
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) {
      return ErrorFromWin32(GetLastError());
    }
    bytes.remove_prefix(written);
  }
  // The data is forced out to the disk before success is reported, so that ReplaceFile does not
  // rename a file whose contents are still only in memory.
  return FlushFileBuffers(file) ? FsError::None : ErrorFromWin32(GetLastError());
}

}  // namespace

bool Win32FileSystem::IsWritableDirectory(std::string_view directory) const {
  FsResult<std::wstring> full = ResolveDirectory(directory);
  if (!full) return false;
  for (unsigned attempt = 0; attempt < 8; ++attempt) {
    // Creating a file is the test itself, as attributes do not tell what the access rights allow.
    // Closing the handle deletes the probe.
    const HANDLE probe = CreateNew(TemporaryBeside(full.value, attempt),
                                   FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE);
    if (probe != INVALID_HANDLE_VALUE) {
      CloseHandle(probe);
      return true;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  return false;
}

// The old file stays whole until the rename puts the finished temporary in its place; a failure
// before that leaves it untouched. The temporary lies in the target's own folder because
// MoveFileExW, with the flags used here, cannot move a file to another volume.
FsError Win32FileSystem::ReplaceFile(std::string_view path, std::string_view bytes) {
  FsResult<Resolved> resolved = Resolve(path, false);
  if (!resolved) return resolved.error;
  if (resolved.value.wildcard || resolved.value.wildcardInFolder) return FsError::InvalidName;
  std::wstring target = resolved.value.full;
  if (target.back() == L'\\') return FsError::NotAFile;
  const std::wstring directory = target.substr(0, LastComponentStart(target));
  const DWORD old = GetFileAttributesW(ApiPath(target).c_str());
  if (old != INVALID_FILE_ATTRIBUTES) {
    if ((old & FILE_ATTRIBUTE_DIRECTORY) != 0) return FsError::NotAFile;
    if ((old & FILE_ATTRIBUTE_READONLY) != 0) return FsError::AccessDenied;
    // An existing file keeps its on-disk spelling.
    if (FsResult<std::wstring> spelt = SpeltAsOnDisk(target)) target = std::move(spelt.value);
  }
  for (unsigned attempt = 0; attempt < 8; ++attempt) {
    const std::wstring temporary = TemporaryBeside(directory, attempt);
    const HANDLE file = CreateNew(temporary, FILE_ATTRIBUTE_NORMAL);
    if (file == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return ErrorFromWin32(GetLastError());
    }
    FsError error = WriteAll(file, bytes);
    // The handle must be closed before the rename, which its share mode of 0 would block.
    CloseHandle(file);
    if (error == FsError::None &&
        !MoveFileExW(ApiPath(temporary).c_str(), ApiPath(target).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      error = ErrorFromWin32(GetLastError());
    }
    // After a failed write or rename the temporary is of no use, so it is deleted. `error` already
    // holds the cause, which this call cannot overwrite.
    if (error != FsError::None) DeleteFileW(ApiPath(temporary).c_str());
    return error;
  }
  return FsError::IoError;
}

FsError Win32FileSystem::CreateDirectories(std::string_view directory) {
  FsResult<Resolved> resolved = Resolve(directory, false);
  if (!resolved) return resolved.error;
  if (resolved.value.wildcard || resolved.value.wildcardInFolder) return FsError::InvalidName;
  const std::wstring& full = resolved.value.full;
  // Each prefix after "X:\" in turn, the whole path last.
  for (std::size_t end = full.find(L'\\', 3);; end = full.find(L'\\', end + 1)) {
    const std::wstring prefix = full.substr(0, end);
    // For "C:\a\b" this creates "C:\a", then "C:\a\b"; the root itself is skipped. Folders made
    // before a failure are left in place.
    if (prefix.size() > 3 && !CreateDirectoryW(ApiPath(prefix).c_str(), nullptr)) {
      // The code is read first because GetFileAttributesW may replace it. An existing folder is
      // fine, but a file of that name ends the walk.
      const DWORD code = GetLastError();
      const DWORD attributes = GetFileAttributesW(ApiPath(prefix).c_str());
      if (code != ERROR_ALREADY_EXISTS) return ErrorFromWin32(code);
      if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return FsError::NotADirectory;
      }
    }
    if (end == std::wstring::npos) break;
  }
  return FsError::None;
}

}  // namespace pagetally::fs
