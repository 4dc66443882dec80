// SPDX-License-Identifier: MIT
#pragma once

// A temporary directory tree that a test fills with files of given bytes and that is
// removed, with everything in it, when the test ends. Failures to build the tree throw,
// so that the test reports them instead of running on a half-made tree.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/LinuxFileSystem.h"

namespace pagetally::testsupport {

class TempTree {
 public:
  // In $TMPDIR, else /tmp.
  TempTree();
  // In the directory `parent`.
  explicit TempTree(const std::string& parent);
  ~TempTree();
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  // The host path of the tree's root directory (no trailing slash).
  const std::string& root() const { return root_; }
  // The host path of `relative` ("img/logo.gif") inside the tree.
  std::string HostPath(std::string_view relative) const;

  // Writes a file, making the directories above it as needed.
  void WriteFile(std::string_view relative, std::string_view bytes = {}) const;
  // Makes a directory and those above it.
  void MakeDirectory(std::string_view relative) const;

 private:
  std::string root_;
};

// Another drive for MakeFileSystem: D: for the first, E: for the second, ...
struct ExtraDrive {
  const TempTree* tree;
  std::string label;
};

// A LinuxFileSystem whose C: is `c`'s root, current drive C:, current directory
// `currentRelative` within the tree (its root when empty).
std::unique_ptr<fs::LinuxFileSystem> MakeFileSystem(const TempTree& c,
                                                    std::string_view currentRelative = {},
                                                    const std::vector<ExtraDrive>& more = {});

}  // namespace pagetally::testsupport
