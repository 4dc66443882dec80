// SPDX-License-Identifier: MIT
#pragma once

// A file system that forwards every call and records each file search made while another
// directory than the scan directory was current. The scan resolves every entry from its
// scan directory, so a search from anywhere else is a fault, whatever it finds.

#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/FileSystem.h"
#include "tests/support/ForwardingFileSystem.h"

namespace pagetally::testsupport {

class SeekDirWatch : public ForwardingFileSystem {
 public:
  explicit SeekDirWatch(fs::FileSystem& inner) : ForwardingFileSystem(inner) {}

  // Watches from now on for searches away from `seekDir` (a full directory path, as
  // CurrentDirectory gives it), and forgets the earlier ones.
  void Watch(std::string seekDir) {
    seekDir_ = std::move(seekDir);
    strays_.clear();
  }
  // "<current directory> <searched name>" for each search away from seekDir, in order.
  const std::vector<std::string>& Strays() const { return strays_; }

  fs::FsResult<bool> FindFile(std::string_view nameOrPattern) const override {
    if (const std::string current = inner_.CurrentDirectory(); current != seekDir_) {
      strays_.push_back(current + " " + std::string(nameOrPattern));
    }
    return inner_.FindFile(nameOrPattern);
  }

 private:
  std::string seekDir_;
  mutable std::vector<std::string> strays_;
};

}  // namespace pagetally::testsupport
