// SPDX-License-Identifier: MIT
#include "platform/fs/HostDirectory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace pagetally::fs {

namespace {

// Lists a host directory through opendir and readdir, and turns errno values into FsError for the
// callers. A unique_ptr owns the open stream, so it is closed on every way out. A read that fails
// midway returns just the error and drops the names gathered so far.
struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

FsError ErrorFromErrno(int error) {
  switch (error) {
    case 0:
      return FsError::None;
    case ENOENT:
    case ELOOP:  // a loop of links leads nowhere
      return FsError::NotFound;
    case ENOTDIR:
      return FsError::NotADirectory;
    case EACCES:
    case EPERM:
      return FsError::AccessDenied;
    case EROFS:
      return FsError::ReadOnly;
    case ENOSPC:
    case EDQUOT:
      return FsError::NoSpace;
    case ENAMETOOLONG:
    case EILSEQ:
      return FsError::InvalidName;
    case ENOMEDIUM:
    case ENODEV:
    case ENXIO:
      return FsError::NoMedium;
    case EISDIR:
      return FsError::NotAFile;
    default:
      return FsError::IoError;
  }
}

FsResult<DirectoryNames> ReadDirectoryNames(const std::string& hostDirectory) {
  std::unique_ptr<DIR, DirCloser> dir(opendir(hostDirectory.c_str()));
  if (!dir) return ErrorFromErrno(errno);
  DirectoryNames read;
  for (;;) {
    // readdir returns null both at the end and on failure, and only a failure sets errno; a value
    // left from earlier would make a normal end look like an error.
    errno = 0;
    const dirent* entry = readdir(dir.get());
    if (entry == nullptr) {
      if (errno != 0) return ErrorFromErrno(errno);
      break;
    }
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    read.names.emplace_back(entry->d_name);
    // Pushed once per name, to keep both vectors in step. Links and entries of unknown type give
    // false.
    read.regular.push_back(entry->d_type == DT_REG);
  }
  return read;
}

}  // namespace pagetally::fs
