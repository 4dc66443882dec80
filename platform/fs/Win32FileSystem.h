// SPDX-License-Identifier: MIT
#pragma once

// The FileSystem on Windows, where the system answers every question itself: paths are
// made full by GetFullPathNameW, the search is FindFirstFileExW (its own patterns and
// letter case), attributes and lengths come from GetFileAttributesExW, files are read
// through CreateFileW. Only the current drive and each drive's current directory live in
// this object, as the C runtime kept them at its start: the process's own are never
// changed, so several instances can work side by side.

#include "platform/fs/Win32Api.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/FileSystem.h"

namespace pagetally::fs {

class Win32FileSystem final : public FileSystem {
 public:
  // The drives that GetLogicalDriveStringsW lists; the current drive and each drive's
  // current directory as the C runtime has them (_getdrive, _wgetdcwd).
  static std::unique_ptr<Win32FileSystem> ForThisProcess();

  std::vector<Drive> Drives() const override;
  char CurrentDrive() const override { return current_; }
  FsError ChangeDrive(std::string_view text) override;
  std::string CurrentDirectory(char drive = 0) const override;
  FsError ChangeDirectory(std::string_view path) override;
  FsResult<std::string> FullDirectoryPath(std::string_view path) const override;

  FsResult<bool> FindFile(std::string_view nameOrPattern) const override;
  FsResult<std::uint64_t> FileLength(std::string_view name) const override;
  FsResult<std::unique_ptr<InputFile>> OpenForReading(std::string_view name) const override;
  FsResult<std::string> ResolveFilePath(std::string_view name) const override;

  FsResult<std::vector<std::string>> ListDirectories(std::string_view directory) const override;
  FsResult<std::vector<std::string>> ListFiles(std::string_view directory,
                                               std::string_view pattern) const override;

  bool IsWritableDirectory(std::string_view directory) const override;
  FsError ReplaceFile(std::string_view path, std::string_view bytes) override;
  FsError CreateDirectories(std::string_view directory) override;

  FsResult<std::string> ToDrivePath(std::string_view hostPath) const override;
  FsResult<std::string> ToHostPath(std::string_view drivePath) const override;
  HostFileLookup LookUpHostFile(std::string_view hostPath) const override;

 private:
  Win32FileSystem() = default;

  // A name made full against this object's current drive and directories.
  struct Resolved {
    char drive = 0;
    std::wstring full;      // the system's full path
    bool wildcard = false;  // "*" or "?" in the last component, which was kept as given
    bool wildcardInFolder = false;
  };
  // `keepPattern`: a last component with wildcards is appended to the full path of its
  // folder as it stands, for the search's own pattern rules.
  FsResult<Resolved> Resolve(std::string_view text, bool keepPattern) const;
  // The full path of an existing directory that `text` names, no wildcards.
  FsResult<std::wstring> ResolveDirectory(std::string_view text) const;
  // The full path of the one file that `name` names, with what the system says of it.
  FsResult<std::wstring> ResolveSingleFile(std::string_view name,
                                           WIN32_FILE_ATTRIBUTE_DATA* data = nullptr) const;
  // The names in `apiPattern`'s search that IsShownEntry keeps, sorted.
  FsResult<std::vector<std::string>> ShownNames(const std::wstring& apiPattern,
                                                bool directories) const;

  // Each drive's current directory as a drive path ("C:\Web"), empty for no drive.
  std::array<std::string, 26> directories_{};
  char current_ = 'c';
};

}  // namespace pagetally::fs
