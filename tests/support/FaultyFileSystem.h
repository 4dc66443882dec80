// SPDX-License-Identifier: MIT
#pragma once

// A FileSystem that forwards to another and fails chosen operations on request, for the
// failures a test cannot make on a real tree (the tests run as root, so permissions do
// not refuse anything). Names given to it are matched by the host path that the inner
// file system resolves them to, so letter case and relative spelling do not matter.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/FileSystem.h"
#include "tests/support/ForwardingFileSystem.h"

namespace pagetally::testsupport {

class FaultyFileSystem final : public ForwardingFileSystem {
 public:
  explicit FaultyFileSystem(fs::FileSystem& inner) : ForwardingFileSystem(inner) {}

  // Every operation on `path` gives AccessDenied; for a directory, on everything in it
  // as well. The search for the name reports the error instead of an answer. A host
  // path's lookup still sees a refused file, but nothing inside a refused directory.
  void Refuse(std::string_view path);
  // The search still finds `name`, but measuring or opening it gives NotFound, as when
  // the file is deleted right after the search.
  void VanishAfterFind(std::string_view name);
  // The drive stays in the drive list, but every operation on it gives NoMedium.
  void RemoveDrive(char letter);
  // ReplaceFile gives IoError without touching the old file, as a write that fails half
  // way through must.
  void FailReplace(bool fail = true) { failReplace_ = fail; }
  // Takes back every failure asked for, so that one wrapper serves call after call with
  // other faults (a fuzz target's inputs).
  void ClearFaults() {
    refused_.clear();
    vanished_.clear();
    removedDrives_.clear();
    failReplace_ = false;
  }

  // One line per forwarded or failed call that names a file or directory:
  // "<Operation> <argument>", in call order.
  const std::vector<std::string>& calls() const { return calls_; }
  // Whether calls() is kept; a caller that never reads it (a fuzz target making thousands
  // of calls with long names) spares the copies.
  void KeepCalls(bool keep) { keepCalls_ = keep; }

  fs::FsError ChangeDrive(std::string_view text) override;
  fs::FsError ChangeDirectory(std::string_view path) override;
  fs::FsResult<std::string> FullDirectoryPath(std::string_view path) const override;

  fs::FsResult<bool> FindFile(std::string_view nameOrPattern) const override;
  fs::FsResult<std::uint64_t> FileLength(std::string_view name) const override;
  fs::FsResult<std::unique_ptr<fs::InputFile>> OpenForReading(std::string_view name) const override;
  fs::FsResult<std::string> ResolveFilePath(std::string_view name) const override;
  fs::FsResult<fs::FileLocation> LocateFile(std::string_view name) const override;
  // A file that cannot be opened was never seen, so that nobody uses it in place of opening.
  std::optional<fs::SeenFile> SeenInSession(std::string_view name) const override;

  fs::FsResult<std::vector<std::string>> ListDirectories(std::string_view directory) const override;
  fs::FsResult<std::vector<std::string>> ListFiles(std::string_view directory,
                                                   std::string_view pattern) const override;
  fs::FsResult<std::vector<std::string>> ListFileCandidates(
      std::string_view directory, std::string_view pattern) const override;

  bool IsWritableDirectory(std::string_view directory) const override;
  fs::FsError ReplaceFile(std::string_view path, std::string_view bytes) override;
  fs::FsError CreateDirectories(std::string_view directory) override;
  fs::HostFileLookup LookUpHostFile(std::string_view hostPath) const override;

 private:
  // The injected failure for an operation on `path`, None when it is to be forwarded.
  fs::FsError Fault(std::string_view operation, std::string_view path) const;
  bool IsVanished(std::string_view name) const;

  std::vector<std::string> refused_;  // host paths
  std::vector<std::string> vanished_;
  std::set<char> removedDrives_;
  bool failReplace_ = false;
  mutable std::vector<std::string> calls_;
  bool keepCalls_ = true;
};

}  // namespace pagetally::testsupport
