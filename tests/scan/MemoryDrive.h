// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/FileSystem.h"

namespace pagetally::scan::testing {

// A small in-memory drive C: for scan tests that need what a real tree cannot give cheaply:
// lengths of several GiB, failures at chosen names, and a record of directory changes.
// Paths resolve as the real file system does them (either separator, doubled separators,
// "." and "..", a leading separator from the root), but names match exactly, and "*"
// and "?" in the last component of a search are the only wildcards.
class MemoryDrive final : public fs::FileSystem {
 public:
  MemoryDrive();

  // Adds a file (and its directories) at an absolute path such as "C:\site\img\a.gif".
  void AddFile(std::string_view path, std::string bytes);
  void AddDirectory(std::string_view path);
  void Remove(std::string_view path);
  // Faults, by absolute path of a file or directory.
  void SetLength(std::string_view path, std::uint64_t length);  // overrides the bytes' count
  void FailOpen(std::string_view path);
  void FailLength(std::string_view path);
  void FailSearch(std::string_view path);
  void FailChangeDirectory(std::string_view path);
  void FailReadAfter(std::string_view path, std::size_t bytes);

  // Every directory that ChangeDirectory was asked for, in order, as given.
  const std::vector<std::string>& DirectoryChanges() const { return changes_; }
  // Names that were opened, as absolute paths, in order.
  const std::vector<std::string>& Opened() const { return opened_; }

  std::vector<fs::Drive> Drives() const override { return {{'c', ""}}; }
  char CurrentDrive() const override { return 'c'; }
  fs::FsError ChangeDrive(std::string_view text) override;
  std::string CurrentDirectory(char drive = 0) const override;
  fs::FsError ChangeDirectory(std::string_view path) override;
  fs::FsResult<std::string> FullDirectoryPath(std::string_view path) const override;
  fs::FsResult<bool> FindFile(std::string_view nameOrPattern) const override;
  fs::FsResult<std::uint64_t> FileLength(std::string_view name) const override;
  fs::FsResult<std::unique_ptr<fs::InputFile>> OpenForReading(std::string_view name) const override;
  fs::FsResult<std::string> ResolveFilePath(std::string_view name) const override;
  fs::FsResult<std::vector<std::string>> ListDirectories(std::string_view) const override;
  fs::FsResult<std::vector<std::string>> ListFiles(std::string_view,
                                                   std::string_view) const override;
  bool IsWritableDirectory(std::string_view) const override { return false; }
  fs::FsError ReplaceFile(std::string_view, std::string_view) override;
  fs::FsError CreateDirectories(std::string_view) override;
  fs::HostFileLookup LookUpHostFile(std::string_view) const override;
  fs::FsResult<std::string> ToDrivePath(std::string_view hostPath) const override;
  fs::FsResult<std::string> ToHostPath(std::string_view drivePath) const override;

 private:
  struct File {
    std::string bytes;
    std::optional<std::uint64_t> length;
    bool failOpen = false;
    bool failLength = false;
    std::optional<std::size_t> failReadAfter;
  };

  // The components of `name` resolved against the current directory; "C:\" is empty.
  std::vector<std::string> Resolve(std::string_view name) const;
  static std::string Join(const std::vector<std::string>& components);
  const File* FindExact(std::string_view name) const;

  std::map<std::string, File> files_;  // by joined absolute path
  std::set<std::string> directories_;
  std::set<std::string> failSearch_;
  std::set<std::string> failChange_;
  std::vector<std::string> current_;
  std::vector<std::string> changes_;
  mutable std::vector<std::string> opened_;
};

}  // namespace pagetally::scan::testing
