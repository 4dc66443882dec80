// SPDX-License-Identifier: MIT
#pragma once

#include "platform/fs/FileSystem.h"

namespace pagetally::fs {

// Keeps a lookup session of `fileSystem` open for the life of the object: one scan, one
// navigation step.
class LookupSession {
 public:
  explicit LookupSession(FileSystem& fileSystem) : fs_(fileSystem) { fs_.BeginLookupSession(); }
  ~LookupSession() { fs_.EndLookupSession(); }
  LookupSession(const LookupSession&) = delete;
  LookupSession& operator=(const LookupSession&) = delete;

 private:
  FileSystem& fs_;
};

}  // namespace pagetally::fs
