// SPDX-License-Identifier: MIT
// Progress on a terminal, with a clock that the test moves: quiet for a scan that ends
// within a moment, one line redrawn in place while a long one runs, erased at the end, and
// nothing at all when standard error is no terminal.
#include "cli/ProgressLine.h"

#include <gtest/gtest.h>

#include <sstream>

namespace pagetally::cli {
namespace {

using std::chrono::milliseconds;

class ProgressLineTest : public ::testing::Test {
 protected:
  ProgressLine Make(bool terminal) {
    return ProgressLine(out, terminal, [this] { return now; });
  }
  void Read(ProgressLine& progress, std::uint64_t length, milliseconds later) {
    now += later;
    scan::WalkedEntry walked;
    walked.outcome = scan::WalkedEntry::Outcome::Read;
    walked.length = length;
    progress.OnEntryWalked(walked);
  }

  std::ostringstream out;
  std::chrono::steady_clock::time_point now{};
};

TEST_F(ProgressLineTest, ALongScanShowsOneLineAndErasesIt) {
  ProgressLine progress = Make(true);
  progress.OnSeeded("index.html");
  Read(progress, 100, milliseconds(10));
  EXPECT_EQ(out.str(), "");  // not yet a moment
  Read(progress, 20, ProgressLine::kQuietStart);
  Read(progress, 3, milliseconds(1));  // too soon to redraw
  Read(progress, 4, ProgressLine::kRedrawEvery);
  scan::WalkedEntry absent;  // files not read count for nothing
  progress.OnEntryWalked(absent);
  progress.Finish();
  EXPECT_EQ(out.str(),
            "\rpagetally-report: reading 2 files, 120 bytes\x1b[K"
            "\rpagetally-report: reading 4 files, 127 bytes\x1b[K"
            "\r\x1b[K");
}

TEST_F(ProgressLineTest, QuietForAShortScanAndOffATerminal) {
  ProgressLine quick = Make(true);
  quick.OnSeeded("index.html");
  Read(quick, 1, milliseconds(1));
  quick.Finish();
  EXPECT_EQ(out.str(), "");

  ProgressLine piped = Make(false);
  piped.OnSeeded("index.html");
  Read(piped, 1, std::chrono::seconds(10));
  piped.Finish();
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace pagetally::cli
