// SPDX-License-Identifier: MIT
#include "platform/fs/Win32InputFile.h"

#include <algorithm>

#include "platform/fs/Win32Paths.h"

namespace pagetally::fs {

namespace {

// 100-nanosecond ticks between 1601-01-01 and 1970-01-01.
constexpr std::uint64_t kEpochTicks = 116444736000000000u;

// The high half is widened before the shift, because shifting a 32-bit DWORD by 32 is undefined.
// High 1 and low 5 give 4294967301.
std::uint64_t Join(DWORD high, DWORD low) {
  return (static_cast<std::uint64_t>(high) << 32) | low;
}

}  // namespace

FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& info) {
  // The unsigned subtraction wraps for a write time before 1970, and the cast turns that into a
  // negative tick count.
  const std::int64_t ticks = static_cast<std::int64_t>(
      Join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime) - kEpochTicks);
  FileIdentity identity;
  identity.device = info.dwVolumeSerialNumber;
  identity.inode = Join(info.nFileIndexHigh, info.nFileIndexLow);
  identity.size = Join(info.nFileSizeHigh, info.nFileSizeLow);
  identity.changeSeconds = ticks / 10000000;
  // The remainder is in units of 100 ns: 15000000 ticks give 1 second and 500000000 nanoseconds.
  // Before 1970 neither part is positive.
  identity.changeNanoseconds = (ticks % 10000000) * 100;
  return identity;
}

FsResult<std::unique_ptr<InputFile>> Win32InputFile::Open(const std::wstring& apiPath) {
  const HANDLE handle = CreateFileW(
      apiPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return ErrorFromWin32(GetLastError());
  BY_HANDLE_FILE_INFORMATION info;
  // `info` is read only once the call that fills it has succeeded. No object owns the handle yet,
  // so this path has to close it itself.
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    CloseHandle(handle);
    return FsError::NotAFile;
  }
  // From here the object owns the handle and its destructor closes it. The identity is the one
  // taken at opening, which IdentityAtOpen keeps returning.
  return std::unique_ptr<InputFile>(new Win32InputFile(handle, IdentityOf(info)));
}

Win32InputFile::~Win32InputFile() {
  CloseHandle(handle_);
}

std::int64_t Win32InputFile::Read(char* buffer, std::size_t size) {
  // ReadFile takes a 32-bit count, so one call asks for at most 1 GiB. A result below `size` is
  // therefore not proof of the end; 0 is.
  const auto asked = static_cast<DWORD>(std::min<std::size_t>(size, std::size_t{1} << 30));
  DWORD count = 0;
  if (!ReadFile(handle_, buffer, asked, &count, nullptr)) return -1;
  return count;
}

std::optional<FileIdentity> Win32InputFile::Identity() const {
  BY_HANDLE_FILE_INFORMATION info;
  // Asks the system anew, so the answer can differ from IdentityAtOpen when the file has been
  // written since.
  if (!GetFileInformationByHandle(handle_, &info)) return std::nullopt;
  return IdentityOf(info);
}

}  // namespace pagetally::fs
