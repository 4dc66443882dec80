// SPDX-License-Identifier: MIT
#include "site/WorkerSession.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/support/ForwardingFileSystem.h"
#include "tests/support/TempTree.h"

namespace pagetally::site {
namespace {

// A file system whose session caches hold as many bytes as the test says, and that
// counts the sessions begun.
class SizedSessions : public testsupport::ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  void BeginLookupSession() override {
    ++begun;
    ++open;
    bytes = 0;
  }
  void EndLookupSession() override { --open; }
  std::size_t LookupSessionBytes() const override { return open > 0 ? bytes : 0; }

  int begun = 0;
  int open = 0;
  std::size_t bytes = 0;
};

class WorkerSessionTest : public ::testing::Test {
 protected:
  testsupport::TempTree tree;
  std::unique_ptr<fs::LinuxFileSystem> inner = testsupport::MakeFileSystem(tree);
  SizedSessions fileSystem{*inner};
};

constexpr std::uint64_t kStep = WorkerSession::kStepBytes;
constexpr std::size_t kMost = 8 * kStep;

// What the session holds is held in the budget, in whole steps, and given back when the
// session starts afresh past its bound or ends.
TEST_F(WorkerSessionTest, HoldsWhatTheSessionHolds) {
  scan::MemoryBudget budget(64 * kStep);
  {
    WorkerSession session(fileSystem, budget, kMost);
    EXPECT_EQ(fileSystem.begun, 1);
    EXPECT_EQ(budget.held(), 0u);
    struct Case {
      std::size_t bytes;
      std::uint64_t held;
      int begun;
    };
    for (const Case& step :
         {Case{1, kStep, 1}, Case{kStep, kStep, 1}, Case{kStep + 1, 2 * kStep, 1},
          Case{kMost, kMost, 1}, Case{kMost + 1, 0, 2}, Case{3 * kStep, 3 * kStep, 2}}) {
      fileSystem.bytes = step.bytes;
      session.BeforePage();
      EXPECT_EQ(session.HeldBytes(), step.held) << step.bytes;
      EXPECT_EQ(budget.held(), step.held) << step.bytes;
      EXPECT_EQ(fileSystem.begun, step.begun) << step.bytes;
      EXPECT_EQ(fileSystem.open, 1);
    }
  }
  EXPECT_EQ(fileSystem.open, 0);
  EXPECT_EQ(budget.held(), 0u);
}

// A worker about to wait for memory lets the session's bytes go and keeps the session,
// whose bytes are taken again before the next page.
TEST_F(WorkerSessionTest, LetsGoBeforeItsWorkerWaits) {
  scan::MemoryBudget budget(64 * kStep);
  WorkerSession session(fileSystem, budget, kMost);
  fileSystem.bytes = 3 * kStep;
  session.BeforePage();
  EXPECT_EQ(budget.held(), 3 * kStep);
  session.LetGo();
  EXPECT_EQ(budget.held(), 0u);
  session.BeforePage();
  EXPECT_EQ(budget.held(), 3 * kStep);
  EXPECT_EQ(fileSystem.begun, 1);
}

// A session grows only into what leaves the budget's spare for the memory that scans
// cannot do without; where it cannot grow it starts afresh, holding nothing.
TEST_F(WorkerSessionTest, StartsAfreshWhenTheBudgetHasNoRoom) {
  scan::MemoryBudget budget(16 * kStep);  // spare: 4 steps
  const scan::MemoryBudget::Hold others = budget.Take(10 * kStep);
  WorkerSession session(fileSystem, budget, kMost);
  fileSystem.bytes = 2 * kStep;
  session.BeforePage();
  EXPECT_EQ(budget.held(), 12 * kStep);
  EXPECT_EQ(fileSystem.begun, 1);
  fileSystem.bytes = 3 * kStep;  // would leave less than the spare free
  session.BeforePage();
  EXPECT_EQ(session.HeldBytes(), 0u);
  EXPECT_EQ(budget.held(), 10 * kStep);
  EXPECT_EQ(fileSystem.begun, 2);

  scan::MemoryBudget none(0);
  WorkerSession starved(fileSystem, none, kMost);
  fileSystem.bytes = 1;
  starved.BeforePage();
  EXPECT_EQ(starved.HeldBytes(), 0u);
  EXPECT_EQ(none.peak(), 0u);
}

}  // namespace
}  // namespace pagetally::site
