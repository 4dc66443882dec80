// SPDX-License-Identifier: MIT
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "platform/fs/FileSystem.h"

namespace pagetally::bench {

// A host file read with plain read(2), so that the benchmark tools need no drive mapping.
class PosixInputFile final : public fs::InputFile {
 public:
  explicit PosixInputFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY)) {}
  ~PosixInputFile() override {
    if (fd_ >= 0) ::close(fd_);
  }
  PosixInputFile(const PosixInputFile&) = delete;
  PosixInputFile& operator=(const PosixInputFile&) = delete;

  bool ok() const { return fd_ >= 0; }

  std::int64_t Read(char* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t got = ::read(fd_, buffer, size);
      if (got >= 0 || errno != EINTR) return got;
    }
  }

 private:
  int fd_;
};

}  // namespace pagetally::bench
