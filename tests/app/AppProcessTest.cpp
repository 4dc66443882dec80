// The window program as a whole process, on the offscreen platform: asked to stop by a
// termination signal, it closes its window the ordinary way, stores its settings and ends
// with exit status 0 (under the sanitizers, also without a leak or any other report).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/TempTree.h"

namespace pagetally {
namespace {

using namespace std::chrono_literals;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Whether process `pid` has a handler of its own for `number`, from its status in /proc.
bool Catches(pid_t pid, int number) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("SigCgt:")) {
      const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
      return ((mask >> (number - 1)) & 1) != 0;
    }
  }
  return false;
}

// Waits up to `limit` for the child to end; its wait status, or -1 when it did not end.
int WaitFor(pid_t pid, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (std::chrono::steady_clock::now() < end) {
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(20ms);
  }
  return -1;
}

class AppProcessTest : public ::testing::TestWithParam<int> {};

TEST_P(AppProcessTest, TerminationSignalStoresTheSettingsAndEndsCleanly) {
  testsupport::TempTree tree;
  tree.MakeDirectory("site");
  tree.MakeDirectory("home");
  tree.MakeDirectory("app");
  const std::string program = tree.HostPath("app/pagetally");
  std::filesystem::copy_file(PAGETALLY_BINARY, program);
  // A drive path on the host's C:, which is "/".
  std::string site = "C:" + tree.HostPath("site");
  for (char& c : site) c = c == '/' ? '\\' : c;
  // Five lines: a store writes four, so a rewritten file shows.
  const std::string settings = tree.HostPath("app/!DorivazuzOze.txt");
  tree.WriteFile("app/!DorivazuzOze.txt", "English\r\nhtm\r\n" + site + "\r\nC:\\\r\nextra\r\n");

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("HOME", tree.HostPath("home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", tree.HostPath("home/.config").c_str(), 1);
    if (chdir(tree.HostPath("site").c_str()) != 0) _exit(126);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // The handler is installed before the window is shown and the event loop runs; a signal
  // before that would end the program by its default action.
  const auto end = std::chrono::steady_clock::now() + 30s;
  while (!Catches(child, GetParam()) && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_TRUE(Catches(child, GetParam()));
  ASSERT_EQ(kill(child, GetParam()), 0);
  const int status = WaitFor(child, 30s);
  if (status == -1) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    FAIL() << "the program did not end";
  }
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFile(settings), "English\r\nhtm\r\n" + site + "\r\nC:\\\r\n");
}

INSTANTIATE_TEST_SUITE_P(Signals, AppProcessTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& signal) {
                           return std::string(sigabbrev_np(signal.param));
                         });

}  // namespace
}  // namespace pagetally
