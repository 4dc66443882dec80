// SPDX-License-Identifier: MIT
#include "platform/fs/ProcessPaths.h"

#include <unistd.h>

#include <cerrno>

#include "platform/fs/HostDirectory.h"

namespace pagetally::fs {

FsResult<std::string> ApplicationDirectory() {
  // readlink does not say when it truncated; grow until the result leaves room.
  std::string target(256, '\0');
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", target.data(), target.size());
    if (length < 0) return ErrorFromErrno(errno);
    if (static_cast<std::size_t>(length) < target.size()) {
      target.resize(static_cast<std::size_t>(length));
      break;
    }
    target.resize(target.size() * 2);
  }
  const std::size_t slash = target.rfind('/');
  if (slash == std::string::npos) return FsError::NotFound;
  return slash == 0 ? std::string("/") : target.substr(0, slash);
}

}  // namespace pagetally::fs
