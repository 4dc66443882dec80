// SPDX-License-Identifier: MIT
#include "tests/app/WindowProgram.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace pagetally::apptest {

using namespace std::chrono_literals;

// Keeps a reference to `tree`, which therefore has to outlive this object; the paths used later
// are built from it.
WindowProgram::WindowProgram(const testsupport::TempTree& tree)
    : tree_(tree), program_(tree.HostPath("app/pagetally")) {
  tree.MakeDirectory("site");
  tree.MakeDirectory("home");
  tree.MakeDirectory("app");
  // Throws when the target exists, so a tree can take one WindowProgram. The app directory has to
  // be made first.
  std::filesystem::copy_file(PAGETALLY_BINARY, program_);
  tree.WriteFile("app/!DorivazuzOze.txt", StoredSettings() + "extra\r\n");
}

WindowProgram::~WindowProgram() {
  // A zero limit still makes one waitpid call, which reaps a program that has already ended; -1
  // means it still runs and has to be killed.
  if (pid_ > 0 && WaitForEnd(0s) == -1) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

bool WindowProgram::Start(const std::string& platform, const std::string& display,
                          const std::vector<std::string>& arguments) {
  pid_ = fork();
  if (pid_ < 0) return false;
  if (pid_ == 0) {
    setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    setenv("HOME", tree_.HostPath("home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", tree_.HostPath("home/.config").c_str(), 1);
    // 126 here and 127 after a failed execv let the wait status tell the two failures apart. Start
    // itself returns true in both cases, because the fork succeeded.
    if (chdir(tree_.HostPath("site").c_str()) != 0) _exit(126);
    std::vector<char*> argv{const_cast<char*>(program_.c_str())};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program_.c_str(), argv.data());
    _exit(127);
  }
  return true;
}

int WindowProgram::WaitForEnd(std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  int status = 0;
  do {
    // Forgetting the pid once it is reaped keeps the destructor from signalling an unrelated
    // process that got the same number. The result is the raw wait status: exit code 1 comes back
    // as 256.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return status;
    }
    std::this_thread::sleep_for(20ms);
  } while (std::chrono::steady_clock::now() < end);
  return -1;
}

std::string WindowProgram::SettingsFile() const {
  // Binary mode keeps the \r\n line ends as stored. A missing file gives an empty string.
  std::ifstream in(tree_.HostPath("app/!DorivazuzOze.txt"), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string WindowProgram::StoredSettings(const std::string& directory) const {
  // A drive path on the host's C:, which is "/".
  std::string drivePath = "C:" + tree_.HostPath(directory);
  // For example, /tmp/t/site becomes C:\tmp\t\site.
  for (char& c : drivePath) c = c == '/' ? '\\' : c;
  return "English\r\nhtm\r\n" + drivePath + "\r\nC:\\\r\n";
}

}  // namespace pagetally::apptest
