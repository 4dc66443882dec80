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
  for (;;) {
    const ssize_t got = read(fd_, buffer, size);
    if (got >= 0) return got;
    if (errno != EINTR) return -1;
  }
}

FsResult<std::unique_ptr<InputFile>> PosixInputFile::Open(const std::string& hostPath) {
  auto fail = [](FsError e) { return FsResult<std::unique_ptr<InputFile>>(e); };
  // Refuse devices and FIFOs before opening them at all: opening some devices has effects.
  struct stat info;
  if (stat(hostPath.c_str(), &info) != 0) return fail(ErrorFromErrno(errno));
  if (!S_ISREG(info.st_mode)) return fail(FsError::NotAFile);
  if (IsOnPseudoFileSystem(hostPath)) return fail(FsError::PseudoFile);
  const int fd = open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return fail(ErrorFromErrno(errno));
  // The name may have been replaced since the stat; the open file itself decides.
  if (fstat(fd, &info) != 0) {
    const int saved = errno;
    close(fd);
    return fail(ErrorFromErrno(saved));
  }
  if (!S_ISREG(info.st_mode) || IsOnPseudoFileSystem(fd)) {
    close(fd);
    return fail(S_ISREG(info.st_mode) ? FsError::PseudoFile : FsError::NotAFile);
  }
  return FsResult<std::unique_ptr<InputFile>>(std::make_unique<PosixInputFile>(fd));
}

}  // namespace pagetally::fs
