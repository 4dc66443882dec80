// SPDX-License-Identifier: MIT
#pragma once

// A file system that refuses to make one directory current while still listing it, as a
// directory that may be read but not entered does; FaultyFileSystem refuses everything at
// once. Every other call is forwarded.

#include <string>

#include "platform/fs/FileSystem.h"
#include "tests/support/ForwardingFileSystem.h"

namespace pagetally::uitest {

class DirectoryChangeFault final : public testsupport::ForwardingFileSystem {
 public:
  explicit DirectoryChangeFault(fs::FileSystem& inner) : ForwardingFileSystem(inner) {}

  // ChangeDirectory of the directory that `path` names gives AccessDenied.
  void RefuseToEnter(std::string path) { refused_ = std::move(path); }

  fs::FsError ChangeDirectory(std::string_view path) override {
    const fs::FsResult<std::string> full = inner_.FullDirectoryPath(path);
    if (!refused_.empty() && full && full.value == refused_) return fs::FsError::AccessDenied;
    return inner_.ChangeDirectory(path);
  }

 private:
  std::string refused_;
};

}  // namespace pagetally::uitest
