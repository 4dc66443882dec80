// SPDX-License-Identifier: MIT
#pragma once

// The window program as a process of its own: a copy in a temporary application directory
// (so its settings file lands there), started in a site directory with its own HOME, and
// ended by process id when the test is done with it.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/TempTree.h"

namespace pagetally::apptest {

class WindowProgram {
 public:
  // Makes app/, site/ and home/ in `tree`, and the settings file of a previous run in app/:
  // English, extension htm, the site directory, and a fifth line, so that any store shows
  // (a store writes four).
  explicit WindowProgram(const testsupport::TempTree& tree);
  ~WindowProgram();
  WindowProgram(const WindowProgram&) = delete;
  WindowProgram& operator=(const WindowProgram&) = delete;

  // Starts the program on the Qt platform `platform` ("offscreen", or "xcb" on `display`),
  // with `arguments` after the program's name.
  bool Start(const std::string& platform, const std::string& display = {},
             const std::vector<std::string>& arguments = {});
  pid_t pid() const { return pid_; }

  // Waits up to `limit` for the program to end; its wait status, or -1 when it did not end.
  int WaitForEnd(std::chrono::seconds limit);

  // The settings file's bytes now, and as a store writes them: with the site directory, or
  // with `directory` (a path in the tree) as the third line.
  std::string SettingsFile() const;
  std::string StoredSettings(const std::string& directory = "site") const;

 private:
  const testsupport::TempTree& tree_;
  std::string program_;
  pid_t pid_ = -1;
};

}  // namespace pagetally::apptest
