// SPDX-License-Identifier: MIT
#pragma once

// A file read through a Windows handle (CreateFileW, ReadFile).

#include "platform/fs/Win32Api.h"

#include <memory>
#include <string>

#include "platform/fs/FileSystem.h"

namespace pagetally::fs {

class Win32InputFile final : public InputFile {
 public:
  // Opens `apiPath` for reading, sharing it with writers and deleters as other readers do.
  // Anything but a file on a disk (a directory, a device, a pipe) is NotAFile.
  static FsResult<std::unique_ptr<InputFile>> Open(const std::wstring& apiPath);
  ~Win32InputFile() override;
  Win32InputFile(const Win32InputFile&) = delete;
  Win32InputFile& operator=(const Win32InputFile&) = delete;

  std::int64_t Read(char* buffer, std::size_t size) override;
  std::optional<FileIdentity> Identity() const override;
  std::optional<FileIdentity> IdentityAtOpen() const override { return atOpen_; }

 private:
  Win32InputFile(HANDLE handle, FileIdentity atOpen) : handle_(handle), atOpen_(atOpen) {}
  HANDLE handle_;
  FileIdentity atOpen_;
};

// The identity that GetFileInformationByHandle gives: volume, file index, length and the
// last write.
FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& info);

}  // namespace pagetally::fs
