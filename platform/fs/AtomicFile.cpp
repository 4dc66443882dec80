// SPDX-License-Identifier: MIT
#include "platform/fs/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <random>

#include "platform/fs/HostDirectory.h"
#include "platform/fs/TemporaryFiles.h"

namespace pagetally::fs {

namespace {

// Writes new contents to a temporary file beside the target, then renames it into place.
// ReplaceFileAtomically takes candidate names from TemporaryName and fills the file through
// WriteAll; mode, flush, close and rename follow in that order, and a failure at one of them
// unlinks the temporary. The process id, a shared atomic counter and a random number keep the
// names of concurrent writers apart.
std::string TemporaryName(const std::string& hostPath) {
  static std::atomic<unsigned> counter{0};
  std::random_device random;
  const std::size_t slash = hostPath.rfind('/');
  return hostPath.substr(0, slash + 1) +
         TemporaryNameFor(std::string_view(hostPath).substr(slash + 1), getpid(), counter++,
                          random());
}

// write may take fewer bytes than offered, so the view shrinks by what was taken: of 10 bytes with
// 4 written, 6 go to the next call. On false, errno still holds the reason.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

FsError ReplaceFileAtomically(const std::string& hostPath, std::string_view bytes) {
  struct stat old;
  const bool hadOld = stat(hostPath.c_str(), &old) == 0;
  if (hadOld && !S_ISREG(old.st_mode)) return FsError::NotAFile;

  std::string temporary;
  int fd = -1;
  // O_EXCL refuses a name that exists, and only that refusal leads to another attempt with a fresh
  // name.
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temporary = TemporaryName(hostPath);
    // 0666 lets the umask decide a new file's mode, as for any other file the user makes.
    fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0 && errno != EEXIST) return ErrorFromErrno(errno);
  }
  if (fd < 0) return FsError::IoError;

  // The caller's errno is passed by value because close and unlink may overwrite it.
  auto abandon = [&](int error) {
    close(fd);
    unlink(temporary.c_str());
    return ErrorFromErrno(error);
  };
  if (hadOld && fchmod(fd, old.st_mode & 07777) != 0) return abandon(errno);
  if (!WriteAll(fd, bytes)) return abandon(errno);
  // Flushed before the rename, or a crash could leave the final name on contents that never
  // reached the disk.
  if (fsync(fd) != 0) return abandon(errno);
  // A failed close does not go through abandon, which would close the descriptor a second time.
  if (close(fd) != 0) {
    const int error = errno;
    unlink(temporary.c_str());
    return ErrorFromErrno(error);
  }
  if (rename(temporary.c_str(), hostPath.c_str()) != 0) {
    const int error = errno;
    unlink(temporary.c_str());
    return ErrorFromErrno(error);
  }
  const std::size_t slash = hostPath.rfind('/');
  const std::string directory = slash == 0 ? "/" : hostPath.substr(0, slash);
  // Temporaries of earlier replacements whose process was killed before its rename.
  RemoveAbandonedTemporaries(directory, std::string_view(hostPath).substr(slash + 1));
  // Make the rename itself durable; the new contents are in place whatever this says.
  const int dirFd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
  return FsError::None;
}

}  // namespace pagetally::fs
