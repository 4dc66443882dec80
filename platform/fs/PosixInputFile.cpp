// SPDX-License-Identifier: MIT
#include "platform/fs/PosixInputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fs/HostDirectory.h"
#include "platform/fs/PseudoFileSystem.h"

namespace pagetally::fs {

PosixInputFile::~PosixInputFile() {
  close(fd_);
}

std::int64_t PosixInputFile::Read(char* buffer, std::size_t size) {
  if (atEnd_) return 0;
  for (;;) {
    const ssize_t got = read(fd_, buffer, size);
    if (got >= 0) {
      readBytes_ += static_cast<std::uint64_t>(got);
      // A file without holes that gave fewer bytes than asked, up to the length it had when
      // it was opened, is at its end: the read that would only say so is not made. A file
      // that grew meanwhile gives more than that length and is read on.
      atEnd_ = !sparse_ && identityAtOpen_ && got > 0 && static_cast<std::size_t>(got) < size &&
               readBytes_ == identityAtOpen_->size;
      return got;
    }
    if (errno != EINTR) return -1;
  }
}

std::int64_t PosixInputFile::ReadAt(std::uint64_t offset, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = pread(fd_, buffer, size, static_cast<off_t>(offset));
    if (got >= 0) return got;
    if (errno != EINTR) return -1;
  }
}

namespace {

FileIdentity IdentityOf(const struct stat& info) {
  return FileIdentity{
      static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
      static_cast<std::uint64_t>(info.st_size), static_cast<std::int64_t>(info.st_ctim.tv_sec),
      static_cast<std::int64_t>(info.st_ctim.tv_nsec)};
}

}  // namespace

std::optional<FileIdentity> PosixInputFile::Identity() const {
  struct stat info;
  if (fstat(fd_, &info) != 0) return std::nullopt;
  return IdentityOf(info);
}

std::optional<FileIdentity> PosixInputFile::IdentityAtOpen() const {
  return identityAtOpen_ ? identityAtOpen_ : Identity();
}

std::uint64_t PosixInputFile::SkipHole() {
  if (!sparse_) return 0;
  const off_t at = lseek(fd_, 0, SEEK_CUR);
  if (at < 0 || at < dataUntil_) return 0;
  off_t data = lseek(fd_, at, SEEK_DATA);
  if (data < 0) {
    // No data from here on: the rest of the file is one hole (or the host cannot tell).
    struct stat info;
    if (errno != ENXIO || fstat(fd_, &info) != 0 || info.st_size <= at) {
      lseek(fd_, at, SEEK_SET);
      return 0;
    }
    data = info.st_size;
  } else if (data == at) {
    // Data here: remember where it ends, so that reads up to there need not ask again.
    const off_t hole = lseek(fd_, at, SEEK_HOLE);
    dataUntil_ = hole > at ? hole : at;
  }
  if (lseek(fd_, data, SEEK_SET) != data) {
    lseek(fd_, at, SEEK_SET);
    return 0;
  }
  return static_cast<std::uint64_t>(data - at);
}

FsResult<std::unique_ptr<InputFile>> PosixInputFile::Open(const std::string& hostPath) {
  PseudoFileSystemVerdicts verdicts;
  return Open(hostPath, verdicts);
}

FsResult<std::unique_ptr<InputFile>> PosixInputFile::Open(const std::string& hostPath,
                                                          PseudoFileSystemVerdicts& verdicts,
                                                          const StatedFile* stated) {
  auto fail = [](FsError e) { return FsResult<std::unique_ptr<InputFile>>(e); };
  // Refuse devices and FIFOs before opening them at all: opening some devices has effects.
  struct stat info;
  if (stated == nullptr) {
    if (stat(hostPath.c_str(), &info) != 0) return fail(ErrorFromErrno(errno));
    if (!S_ISREG(info.st_mode)) return fail(FsError::NotAFile);
  }
  const auto device = static_cast<dev_t>(stated != nullptr ? stated->device : info.st_dev);
  if (verdicts.IsOnPseudoFileSystem(hostPath, device)) return fail(FsError::PseudoFile);
  const int fd = open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return fail(ErrorFromErrno(errno));
  // The name may have been replaced since the stat; the open file itself decides.
  if (fstat(fd, &info) != 0) {
    const int saved = errno;
    close(fd);
    return fail(ErrorFromErrno(saved));
  }
  if (!S_ISREG(info.st_mode) || verdicts.IsOnPseudoFileSystem(fd, info.st_dev)) {
    close(fd);
    return fail(S_ISREG(info.st_mode) ? FsError::PseudoFile : FsError::NotAFile);
  }
  // Fewer blocks than the length hold: some of the file is holes, which reads skip.
  const bool sparse = info.st_blocks * 512 < info.st_size;
  auto file = std::make_unique<PosixInputFile>(fd, sparse);
  file->identityAtOpen_ = IdentityOf(info);
  file->hostPath_ = hostPath;
  return FsResult<std::unique_ptr<InputFile>>(std::move(file));
}

}  // namespace pagetally::fs
