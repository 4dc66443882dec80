// SPDX-License-Identifier: MIT
#pragma once

#include <sys/vfs.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace pagetally::fuzz {

// A folder for a fuzz target's files that lives in memory (/dev/shm, where it is a tmpfs),
// else $TMPDIR or /tmp: a target that rewrites files for every input would otherwise wait
// on the disk.
inline std::string FolderInMemory() {
  constexpr long kTmpfsMagic = 0x01021994;
  struct statfs info;
  if (statfs("/dev/shm", &info) == 0 && info.f_type == kTmpfsMagic &&
      access("/dev/shm", W_OK | X_OK) == 0) {
    return "/dev/shm";
  }
  const char* tmp = std::getenv("TMPDIR");
  return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}

}  // namespace pagetally::fuzz
