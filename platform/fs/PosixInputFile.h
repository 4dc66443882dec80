#pragma once

// An InputFile over an open host file descriptor, which it owns.

#include "platform/fs/FileSystem.h"

namespace pagetally::fs {

class PosixInputFile final : public InputFile {
 public:
  explicit PosixInputFile(int fd) : fd_(fd) {}
  ~PosixInputFile() override;
  PosixInputFile(const PosixInputFile&) = delete;
  PosixInputFile& operator=(const PosixInputFile&) = delete;

  std::int64_t Read(char* buffer, std::size_t size) override;

  // Opens an ordinary file for reading. The open never waits on a FIFO or a device (it
  // is non-blocking) and anything but an ordinary file is refused before it is read.
  static FsResult<std::unique_ptr<InputFile>> Open(const std::string& hostPath);

 private:
  int fd_;
};

}  // namespace pagetally::fs
