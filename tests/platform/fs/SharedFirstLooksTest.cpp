// SPDX-License-Identifier: MIT
// File systems that share first looks: a file that one session looked at is not looked at
// again by another, except where the file had not settled or the table has no room.

#include "platform/fs/SharedFirstLooks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/fs/LinuxFileSystem.h"
#include "platform/fs/LookupSession.h"
#include "tests/support/TempTree.h"

namespace pagetally::fs {
namespace {

using testsupport::MakeFileSystem;
using testsupport::TempTree;

struct ShareCase {
  const char* name;
  bool settled;        // the file is older than a tick of the host's clock at the first look
  std::size_t most;    // the table's bound
  bool growAnswer;     // what the run's budget says to each step
  bool secondSession;  // the second file system looks within a session
  bool expectShared;   // the second one sees the first one's look, not the file as it is now
};

class SharedFirstLooksTest : public ::testing::TestWithParam<ShareCase> {};

TEST_P(SharedFirstLooksTest, ASecondFileSystemTakesTheFirstLookWhereItIsKept) {
  const ShareCase& row = GetParam();
  TempTree c;
  c.WriteFile("Site/style.css", "first");
  // File times tick in milliseconds: past this the file counts as settled.
  if (row.settled) std::this_thread::sleep_for(std::chrono::milliseconds(120));
  SharedFirstLooks looks(row.most, [&](std::size_t bytes) {
    EXPECT_EQ(bytes % SharedFirstLooks::kStepBytes, 0u);
    return row.growAnswer;
  });
  const auto first = MakeFileSystem(c, "Site");
  const auto second = MakeFileSystem(c, "Site");
  first->ShareFirstLooks(&looks);
  second->ShareFirstLooks(&looks);
  {
    const LookupSession session(*first);
    ASSERT_EQ(first->FileLength("style.css").value, 5u);
  }
  c.WriteFile("Site/style.css", "second, longer");
  std::optional<LookupSession> session;
  if (row.secondSession) session.emplace(*second);
  EXPECT_EQ(second->FileLength("style.css").value, row.expectShared ? 5u : 14u);
  EXPECT_LE(looks.Bytes(), row.most);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SharedFirstLooksTest,
    ::testing::Values(ShareCase{"Shared", true, 1 << 20, true, true, true},
                      ShareCase{"NotSettled", false, 1 << 20, true, true, false},
                      ShareCase{"NoRoomInTheBound", true, 64, true, true, false},
                      ShareCase{"BudgetRefuses", true, 1 << 20, false, true, false},
                      ShareCase{"OutsideASession", true, 1 << 20, true, false, false}),
    [](const ::testing::TestParamInfo<ShareCase>& row) { return std::string(row.param.name); });

TEST(SharedFirstLooks, ManyThreadsKeepOneLookPerFile) {
  SharedFirstLooks looks(1 << 20);
  StatedFile stated;
  stated.length = 7;
  stated.identity.size = 7;
  stated.identity.changeSeconds = 1;  // long settled
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 500; ++i) looks.Keep("/site/shared/f" + std::to_string(i), stated);
    });
  }
  for (std::thread& thread : threads) thread.join();
  SharedFirstLooks once(1 << 20);
  for (int i = 0; i < 500; ++i) once.Keep("/site/shared/f" + std::to_string(i), stated);
  EXPECT_EQ(looks.Bytes(), once.Bytes());
  ASSERT_TRUE(looks.Find("/site/shared/f499"));
  EXPECT_EQ(looks.Find("/site/shared/f499")->length, 7u);
  EXPECT_FALSE(looks.Find("/site/shared/f500"));
}

}  // namespace
}  // namespace pagetally::fs
