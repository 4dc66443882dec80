// SPDX-License-Identifier: MIT
#pragma once

// An InputFile over an open host file descriptor, which it owns, read with read(2).

#include <cstdint>
#include <optional>
#include <string>

#include "platform/fs/FileSystem.h"
#include "platform/fs/PseudoFileSystem.h"
#include "platform/fs/StatedFile.h"

namespace pagetally::fs {

class PosixInputFile : public InputFile {
 public:
  // `sparse`: the file may have holes, so SkipHole asks the host where its data lies.
  PosixInputFile(int fd, bool sparse) : fd_(fd), sparse_(sparse) {}
  ~PosixInputFile() override;
  PosixInputFile(const PosixInputFile&) = delete;
  PosixInputFile& operator=(const PosixInputFile&) = delete;

  std::int64_t Read(char* buffer, std::size_t size) override;
  // A file with holes is read in order only, so that reads can skip them.
  bool CanReadAt() const override { return !sparse_; }
  std::int64_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override;
  std::uint64_t SkipHole() override;
  std::optional<FileIdentity> Identity() const override;
  std::optional<FileIdentity> IdentityAtOpen() const override;
  std::string_view HostPath() const override { return hostPath_; }

  // Opens an ordinary file for reading. The open never waits on a FIFO or a device (it
  // is non-blocking) and anything but an ordinary file is refused before it is read.
  // Files are read into the reader's own memory, never mapped: mappings and unmappings
  // take the lock of the process's address space, on which the scans of many threads
  // would wait.
  static FsResult<std::unique_ptr<InputFile>> Open(const std::string& hostPath);
  // The same, with the pseudo-file-system verdicts that a scan has already come to, and,
  // when given, what a stat of the path saw a moment ago: an ordinary file on that device.
  static FsResult<std::unique_ptr<InputFile>> Open(const std::string& hostPath,
                                                   PseudoFileSystemVerdicts& verdicts,
                                                   const StatedFile* stated = nullptr);

 private:
  int fd_;
  bool sparse_;
  std::optional<FileIdentity> identityAtOpen_;
  std::string hostPath_;
  // Read offset up to which the host said there is data, so that reads inside it need not
  // ask again.
  std::int64_t dataUntil_ = 0;
  std::uint64_t readBytes_ = 0;  // what Read has given so far
  bool atEnd_ = false;           // Read has given the whole file
};

}  // namespace pagetally::fs
