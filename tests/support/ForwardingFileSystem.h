// SPDX-License-Identifier: MIT
#pragma once

// A file system, and an open file, that hand every call to another one. Test wrappers derive from
// it and override only the calls they watch or break; a wrapper that breaks a call must also
// override the calls that answer for it (LocateFile beside ResolveFilePath, SeenInSession
// beside OpenForReading, ListFileCandidates beside ListFiles), since those are forwarded
// too. tests/platform/fs/ForwardingFileSystemTest.cpp checks that every call of
// FileSystem is forwarded.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/fs/FileSystem.h"

namespace pagetally::testsupport {

// An open file that hands every call to another one, for test wrappers of open files.
class ForwardingInputFile : public fs::InputFile {
 public:
  // Takes ownership. The inner file must not be null, since the calls below use it unchecked.
  explicit ForwardingInputFile(std::unique_ptr<fs::InputFile> inner) : inner_(std::move(inner)) {}

  // The count goes back exactly as the inner file gave it, so short reads and error values reach
  // the caller unchanged.
  std::int64_t Read(char* buffer, std::size_t size) override { return inner_->Read(buffer, size); }
  std::optional<fs::FileIdentity> Identity() const override { return inner_->Identity(); }
  std::optional<fs::FileIdentity> IdentityAtOpen() const override {
    return inner_->IdentityAtOpen();
  }
  // The view comes from the inner file, which dies with this wrapper, so copy it if it has to last
  // longer.
  std::string_view HostPath() const override { return inner_->HostPath(); }
  // Answers for the inner file's ReadAt. A wrapper that takes positioned reads away must override
  // this along with ReadAt.
  bool CanReadAt() const override { return inner_->CanReadAt(); }
  // Goes straight to the inner file and not through Read, so a wrapper that counts or breaks reads
  // by overriding Read alone misses these.
  std::int64_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    return inner_->ReadAt(offset, buffer, size);
  }
  // Also bypasses Read: an override there is not told of the bytes skipped here.
  std::uint64_t SkipHole() override { return inner_->SkipHole(); }

 protected:
  // Protected so that derived wrappers can call the inner file directly.
  std::unique_ptr<fs::InputFile> inner_;
};

// Calls pass one way only: when the inner file system calls its own methods, it does not come back
// through a wrapper's overrides.
class ForwardingFileSystem : public fs::FileSystem {
 public:
  // Keeps a reference and owns nothing, so the inner file system must outlive the wrapper. A
  // wrapper that has to own it, such as OpensOnce in SiteTransfersTest.cpp, holds the pointer in a
  // member of its own.
  explicit ForwardingFileSystem(fs::FileSystem& inner) : inner_(inner) {}

  std::vector<fs::Drive> Drives() const override { return inner_.Drives(); }
  char CurrentDrive() const override { return inner_.CurrentDrive(); }
  // The current drive is kept by the inner file system, not here, so wrappers around the same one
  // share it. The same holds for ChangeDirectory.
  fs::FsError ChangeDrive(std::string_view text) override { return inner_.ChangeDrive(text); }
  // The default of 0 is passed on as it is, and the inner file system decides what it means.
  std::string CurrentDirectory(char drive = 0) const override {
    return inner_.CurrentDirectory(drive);
  }
  fs::FsError ChangeDirectory(std::string_view path) override {
    return inner_.ChangeDirectory(path);
  }
  fs::FsResult<std::string> FullDirectoryPath(std::string_view path) const override {
    return inner_.FullDirectoryPath(path);
  }
  fs::FsResult<bool> FindFile(std::string_view name) const override {
    return inner_.FindFile(name);
  }
  fs::FsResult<std::uint64_t> FileLength(std::string_view name) const override {
    return inner_.FileLength(name);
  }
  // The file returned is the inner one, unwrapped. To watch or break its reads, override this and
  // put the result in a ForwardingInputFile.
  fs::FsResult<std::unique_ptr<fs::InputFile>> OpenForReading(
      std::string_view name) const override {
    return inner_.OpenForReading(name);
  }
  std::optional<fs::SeenFile> SeenInSession(std::string_view name) const override {
    return inner_.SeenInSession(name);
  }
  fs::FsResult<std::string> ResolveFilePath(std::string_view name) const override {
    return inner_.ResolveFilePath(name);
  }
  fs::FsResult<fs::FileLocation> LocateFile(std::string_view name) const override {
    return inner_.LocateFile(name);
  }
  fs::FsResult<std::vector<UnreachableEntry>> ListUnreachable(
      std::string_view directory) const override {
    return inner_.ListUnreachable(directory);
  }
  fs::FsResult<std::vector<std::string>> ListDirectories(
      std::string_view directory) const override {
    return inner_.ListDirectories(directory);
  }
  fs::FsResult<std::vector<std::string>> ListFiles(std::string_view directory,
                                                   std::string_view pattern) const override {
    return inner_.ListFiles(directory, pattern);
  }
  // Separate from ListFiles at this level: overriding one leaves the other answering from the
  // inner file system.
  fs::FsResult<std::vector<std::string>> ListFileCandidates(
      std::string_view directory, std::string_view pattern) const override {
    return inner_.ListFileCandidates(directory, pattern);
  }
  bool IsListedFileShown(std::string_view directory, std::string_view name) const override {
    return inner_.IsListedFileShown(directory, name);
  }
  bool IsWritableDirectory(std::string_view directory) const override {
    return inner_.IsWritableDirectory(directory);
  }
  fs::FsError RemoveFile(std::string_view path) override { return inner_.RemoveFile(path); }
  std::optional<fs::DirectoryIdentity> IdentifyDirectory(
      std::string_view directory) const override {
    return inner_.IdentifyDirectory(directory);
  }
  // The parent pointer is handed on unchecked, null included.
  std::optional<DirectoryFacts> DescribeDirectory(
      std::string_view directory, const fs::DirectoryIdentity* parent) const override {
    return inner_.DescribeDirectory(directory, parent);
  }
  std::string RealHostPath(std::string_view directory) const override {
    return inner_.RealHostPath(directory);
  }
  fs::FsError ReplaceFile(std::string_view path, std::string_view bytes) override {
    return inner_.ReplaceFile(path, bytes);
  }
  fs::FsError CreateDirectories(std::string_view directory) override {
    return inner_.CreateDirectories(directory);
  }
  fs::FsResult<std::string> ToDrivePath(std::string_view hostPath) const override {
    return inner_.ToDrivePath(hostPath);
  }
  // FaultyFileSystem resolves its targets and arguments through the inner file system's version of
  // this, so both sides of its comparison are spelled alike.
  fs::FsResult<std::string> ToHostPath(std::string_view drivePath) const override {
    return inner_.ToHostPath(drivePath);
  }
  // Explains the file as the inner file system sees it, which knows nothing of a failure that a
  // wrapper made up.
  std::string WhyNotReadable(std::string_view name) const override {
    return inner_.WhyNotReadable(name);
  }
  fs::HostFileLookup LookUpHostFile(std::string_view hostPath) const override {
    return inner_.LookUpHostFile(hostPath);
  }
  fs::FsResult<std::string> AbsoluteHostPath(std::string_view hostPath) const override {
    return inner_.AbsoluteHostPath(hostPath);
  }
  // Sessions belong to the inner file system. A wrapper that replaces this without forwarding
  // should replace EndLookupSession and LookupSessionBytes too, as SizedSessions does, or the
  // inner one is asked to end a session it never began.
  void BeginLookupSession() override { inner_.BeginLookupSession(); }
  void EndLookupSession() override { inner_.EndLookupSession(); }
  void ForgetInSession(std::string_view name) const override { inner_.ForgetInSession(name); }
  std::size_t LookupSessionBytes() const override { return inner_.LookupSessionBytes(); }
  // Only the pointer is passed on; the wrapper keeps no copy and takes no ownership.
  void ShareFirstLooks(fs::SharedFirstLooks* looks) override { inner_.ShareFirstLooks(looks); }

 protected:
  // Constness does not pass through a reference, so a const override can still call the inner file
  // system's non-const methods.
  fs::FileSystem& inner_;
};

}  // namespace pagetally::testsupport
