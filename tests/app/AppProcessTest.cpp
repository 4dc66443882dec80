// SPDX-License-Identifier: MIT
// The window program as a whole process, on the offscreen platform: asked to stop by a
// termination signal, it closes its window the ordinary way, stores its settings and ends
// with exit status 0 (under the sanitizers, also without a leak or any other report). A
// file named on its command line moves it to that file's folder; bad usage ends it at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "tests/app/WindowProgram.h"

namespace pagetally::apptest {
namespace {

using namespace std::chrono_literals;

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

// Waits until `program` handles SIGTERM itself, then sends it; the wait status at its end.
int Terminate(WindowProgram& program) {
  const auto end = std::chrono::steady_clock::now() + 30s;
  while (!Catches(program.pid(), SIGTERM) && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(20ms);
  }
  if (!Catches(program.pid(), SIGTERM) || kill(program.pid(), SIGTERM) != 0) return -1;
  return program.WaitForEnd(30s);
}

class AppProcessTest : public ::testing::TestWithParam<int> {};

TEST_P(AppProcessTest, TerminationSignalStoresTheSettingsAndEndsCleanly) {
  testsupport::TempTree tree;
  WindowProgram program(tree);
  ASSERT_TRUE(program.Start("offscreen"));
  // The handler is installed before the window is shown and the event loop runs; a signal
  // before that would end the program by its default action.
  const auto end = std::chrono::steady_clock::now() + 30s;
  while (!Catches(program.pid(), GetParam()) && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_TRUE(Catches(program.pid(), GetParam()));
  ASSERT_EQ(kill(program.pid(), GetParam()), 0);
  const int status = program.WaitForEnd(30s);
  ASSERT_NE(status, -1) << "the program did not end";
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(program.SettingsFile(), program.StoredSettings());
}

TEST(AppArgumentsTest, AFileOnTheCommandLineMovesTheWindowToItsFolder) {
  testsupport::TempTree tree;
  tree.WriteFile("elsewhere/page.htm", "<img src=\"a.gif\">");
  WindowProgram program(tree);
  ASSERT_TRUE(program.Start("offscreen", {}, {tree.HostPath("elsewhere/page.htm")}));
  const int status = Terminate(program);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(program.SettingsFile(), program.StoredSettings("elsewhere"));
}

TEST(AppArgumentsTest, UsageAndBadUsageEndAtOnceAndStoreNothing) {
  const struct {
    std::vector<std::string> arguments;
    const char* platform;
    int status;
  } cases[] = {
      {{"a.html", "b.html"}, "offscreen", 2},
      {{"--lang"}, "offscreen", 2},
      // The usage needs no display at all.
      {{"--help"}, "xcb", 0},
      {{"page.html", "-h"}, "xcb", 0},
  };
  for (const auto& c : cases) {
    testsupport::TempTree tree;
    WindowProgram program(tree);
    const std::string before = program.SettingsFile();
    ASSERT_TRUE(program.Start(c.platform, ":none", c.arguments));
    const int status = program.WaitForEnd(30s);
    ASSERT_TRUE(WIFEXITED(status)) << c.arguments.front();
    EXPECT_EQ(WEXITSTATUS(status), c.status) << c.arguments.front();
    EXPECT_EQ(program.SettingsFile(), before);
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, AppProcessTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& signal) {
                           return std::string(sigabbrev_np(signal.param));
                         });

}  // namespace
}  // namespace pagetally::apptest
