// SPDX-License-Identifier: MIT
// The table of what files gave that the scans of a site run share: its budget, threads that
// keep at once, and scans that neither open nor read a file that another scan has read, and
// read it again once it is another file or changed a moment ago.

#include "scan/SharedReadFiles.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/fs/LinuxFileSystem.h"
#include "scan/DocumentScan.h"
#include "scan/StreamingReferenceScanner.h"
#include "scan/VectorResultList.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/support/TempTree.h"

namespace pagetally::scan {
namespace {

using testsupport::TempTree;

ReadingOf Key(std::uint64_t inode) {
  ReadingOf key;
  key.identity.inode = inode;
  return key;
}

KeptReferences Holding(const std::string& text) {
  KeptReferences kept;
  kept.bytes = text;
  kept.references.push_back({text.size(), text.size(), {}, 0, 0});
  return kept;
}

TEST(SharedReadFiles, KeepsWithinItsBudgetAndTheFirstReadingStays) {
  SharedReadFiles table(100);
  const KeptReferences* first = table.Keep(Key(1), Holding("a"), 60);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(table.Keep(Key(2), Holding("b"), 50), nullptr);  // past the budget
  EXPECT_EQ(table.Find(Key(2)), nullptr);
  EXPECT_EQ(table.Keep(Key(1), Holding("c"), 10), first);  // the same bytes again
  EXPECT_EQ(first->bytes, "a");
  EXPECT_EQ(table.Used(), 60u);
  ASSERT_NE(table.Keep(Key(3), Holding("d"), 40), nullptr);
  EXPECT_EQ(table.Used(), 100u);
  EXPECT_EQ(table.Room(), 0u);
  EXPECT_EQ(table.Find(Key(1)), first);
}

TEST(SharedReadFiles, ThreadsKeepingAtOnceStayWithinTheBudgetAndAgree) {
  // Eight threads keep the same 1,000 keys; each key costs 7 bytes and the budget holds 700.
  SharedReadFiles table(700 * 7);
  std::vector<std::map<std::uint64_t, const KeptReferences*>> got(8);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < got.size(); ++t) {
    threads.emplace_back([&, t] {
      for (std::uint64_t key = 0; key < 1000; ++key) {
        got[t][key] = table.Keep(Key(key), Holding(std::to_string(t)), 7);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_LE(table.Used(), 700u * 7);
  std::size_t kept = 0;
  for (std::uint64_t key = 0; key < 1000; ++key) {
    const KeptReferences* stays = table.Find(Key(key));
    kept += stays != nullptr;
    for (const auto& mine : got) {
      // A thread sees what stays for the key, or nothing when the budget ran out first.
      if (mine.at(key) != nullptr) {
        EXPECT_EQ(mine.at(key), stays) << key;
      }
    }
  }
  EXPECT_EQ(kept * 7, table.Used());
}

// Counts the files opened by name, and passes the session's looks on.
class OpenCount final : public testsupport::ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  fs::FsResult<std::unique_ptr<fs::InputFile>> OpenForReading(
      std::string_view name) const override {
    ++opened[std::string(name)];
    return ForwardingFileSystem::OpenForReading(name);
  }
  std::optional<fs::SeenFile> SeenInSession(std::string_view name) const override {
    return inner_.SeenInSession(name);
  }
  mutable std::map<std::string, int> opened;
};

// Scans `page` of folder `site` and returns the report's lines.
std::vector<std::string> Report(fs::FileSystem& files, SharedReadFiles* shared,
                                const std::string& page) {
  StreamingReferenceScanner scanner;
  DocumentScan scan(files, scanner);
  scan.ShareReadFiles(shared);
  VectorResultList results;
  scan.ScanSize("C:\\site", "English", page, results);
  return results.Lines();
}

void WaitUntilSettled() {
  std::this_thread::sleep_for(std::chrono::milliseconds(80));
}

TEST(SharedReadFiles, APageNeitherOpensNorReadsWhatAnotherPageRead) {
  TempTree tree;
  tree.MakeDirectory("site/shared");
  tree.WriteFile("site/one.html", "<img src=\"shared/a.inc\"><img src=shared/b.gif>");
  tree.WriteFile("site/two.html", "<img src=shared/b.gif><img src=\"shared/a.inc\">");
  tree.WriteFile("site/shared/a.inc", "include (\"c.gif\")");
  tree.WriteFile("site/shared/b.gif", "GIF89a");
  tree.WriteFile("site/shared/c.gif", "GIF89a!");
  WaitUntilSettled();
  std::unique_ptr<fs::LinuxFileSystem> linux = testsupport::MakeFileSystem(tree, "site");
  const std::vector<std::string> alone = Report(*linux, nullptr, "two.html");
  OpenCount counted(*linux);
  SharedReadFiles shared;
  Report(counted, &shared, "one.html");
  counted.opened.clear();
  EXPECT_EQ(Report(counted, &shared, "two.html"), alone);
  EXPECT_EQ(counted.opened, (std::map<std::string, int>{{"two.html", 1}}));
}

TEST(SharedReadFiles, AFileThatIsAnotherFileNowOrChangedAMomentAgoIsReadAgain) {
  struct Case {
    const char* name;
    bool replaced;  // a new file takes the old one's name; else it is rewritten in place
    bool settled;   // the change lies far enough back that the new bytes may be shared
  };
  const Case cases[] = {
      {"replaced, same length", true, true},
      {"rewritten in place, other length", false, true},
      {"rewritten in place, not settled yet", false, false},
  };
  for (const Case& c : cases) {
    TempTree tree;
    tree.MakeDirectory("site");
    tree.WriteFile("site/one.html", "<img src=a.inc>");
    tree.WriteFile("site/two.html", "<img src=a.inc>");
    tree.WriteFile("site/a.inc", "src=b.gif");
    tree.WriteFile("site/b.gif", "b");
    tree.WriteFile("site/d.gif", "dd");
    tree.WriteFile("site/dddd.gif", "dddd");
    WaitUntilSettled();
    std::unique_ptr<fs::LinuxFileSystem> linux = testsupport::MakeFileSystem(tree, "site");
    OpenCount counted(*linux);
    SharedReadFiles shared;
    Report(counted, &shared, "one.html");
    if (c.replaced) {
      tree.WriteFile("site/new.inc", "src=d.gif");
      ASSERT_EQ(rename(tree.HostPath("site/new.inc").c_str(), tree.HostPath("site/a.inc").c_str()),
                0);
    } else {
      tree.WriteFile("site/a.inc", "src=dddd.gif");
    }
    if (c.settled) {
      WaitUntilSettled();
    } else {
      // Dated a little ahead, the change stays unsettled however slowly the rest runs.
      timespec ahead[2] = {{0, UTIME_OMIT}, {time(nullptr) + 30, 0}};
      ASSERT_EQ(utimensat(AT_FDCWD, tree.HostPath("site/a.inc").c_str(), ahead, 0), 0);
    }
    const std::vector<std::string> alone = Report(*linux, nullptr, "two.html");
    counted.opened.clear();
    EXPECT_EQ(Report(counted, &shared, "two.html"), alone) << c.name;
    EXPECT_EQ(counted.opened["a.inc"], 1) << c.name;
    // A settled new file is kept for the pages after it; a fresh one is read by each.
    counted.opened.clear();
    Report(counted, &shared, "two.html");
    EXPECT_EQ(counted.opened["a.inc"], c.settled ? 0 : 1) << c.name;
  }
}

}  // namespace
}  // namespace pagetally::scan
