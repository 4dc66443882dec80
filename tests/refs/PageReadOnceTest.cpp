// SPDX-License-Identifier: MIT
// With the extended rules a page is read from disk once: the classic total beside them takes
// the bytes that the extended reading took, and comes out as the classic rules alone give it.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "refs/ConfiguredScan.h"
#include "scan/DocumentScan.h"
#include "scan/MemoryBudget.h"
#include "scan/StreamingReferenceScanner.h"
#include "scan/VectorResultList.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/support/TempTree.h"

namespace pagetally::refs {
namespace {

// Counts the opens of each name.
class OpenCounting final : public testsupport::ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  fs::FsResult<std::unique_ptr<fs::InputFile>> OpenForReading(
      std::string_view name) const override {
    ++opens[std::string(name)];
    return ForwardingFileSystem::OpenForReading(name);
  }
  mutable std::map<std::string, int> opens;
};

struct Outcome {
  std::uint64_t classicTotal = 0;
  int pageOpens = 0;
  std::vector<std::string> lines;
};

// A run's memory, as a site run shares it; `prepaid`: a reading of that many bytes is paid
// for beforehand, as on a page scanned again for want of memory.
struct Budget {
  scan::MemoryBudget* memory = nullptr;
  std::uint64_t prepaid = 0;
};

Outcome Scan(const testsupport::TempTree& tree, bool extended, Budget budget = {}) {
  const auto linux = testsupport::MakeFileSystem(tree, "site");
  OpenCounting counting(*linux);
  ScanSetup setup;
  setup.extendedRules = extended;
  setup.documentFolder = setup.rootFolder = FoldersOfDrivePath(linux->CurrentDirectory());
  ConfiguredScan scan(counting, setup);
  if (budget.memory != nullptr) scan.ShareMemory(budget.memory, false, budget.prepaid);
  scan::VectorResultList results;
  scan.ScanSize(linux->CurrentDirectory(), "English", "index.html", results);
  return {scan.ClassicTotal(), counting.opens["index.html"], results.Lines()};
}

TEST(PageReadOnce, TheClassicTotalBesideTheExtendedRulesReadsNoPageAgain) {
  // What only the classic rules take (a comment's and a script's src=), what only the
  // extended ones take (a stylesheet), and a page large enough to be searched in stretches.
  const std::string references =
      "<link rel=stylesheet href=s.css><!-- <img src=\"old.gif\"> -->"
      "<script>b.src=\"x.gif\";</script><img src=\"a.gif\">\n";
  const struct {
    const char* page;
    std::string bytes;
  } pages[] = {
      {"small", references},
      {"17 MiB", references + std::string(std::size_t{17} << 20, ' ') + "<img src=\"b.gif\">"},
  };
  for (const auto& page : pages) {
    testsupport::TempTree tree;
    tree.WriteFile("site/index.html", page.bytes);
    tree.WriteFile("site/s.css", "body{background:url(c.gif)}");
    for (const char* name : {"old.gif", "x.gif", "a.gif", "b.gif", "c.gif"}) {
      tree.WriteFile(std::string("site/") + name, "ggg");
    }
    const bool large = page.bytes.size() > 4096;
    const Outcome classic = Scan(tree, false);
    EXPECT_EQ(classic.classicTotal, page.bytes.size() + (large ? 12 : 9)) << page.page;
    const Outcome extended = Scan(tree, true);
    EXPECT_EQ(extended.pageOpens, 1) << page.page;
    EXPECT_EQ(extended.classicTotal, classic.classicTotal) << page.page;

    // In a run's memory the kept page is held there until the scan ends. A reading paid
    // for beforehand serves one file at a time, so its page is read again.
    scan::MemoryBudget memory(std::uint64_t{160} << 20);
    const Outcome held = Scan(tree, true, {&memory});
    EXPECT_EQ(held.pageOpens, 1) << page.page;
    EXPECT_EQ(held.classicTotal, classic.classicTotal) << page.page;
    EXPECT_EQ(memory.held(), 0u) << page.page;
    if (large) {
      EXPECT_GE(memory.peak(), page.bytes.size()) << page.page;
    }
    const Outcome prepaid = Scan(tree, true, {&memory, std::uint64_t{100} << 20});
    EXPECT_EQ(prepaid.pageOpens, large ? 2 : 1) << page.page;
    EXPECT_EQ(prepaid.classicTotal, classic.classicTotal) << page.page;
    EXPECT_EQ(memory.held(), 0u) << page.page;
  }
}

TEST(PageReadOnce, GivenBytesStandForTheDocumentOnlyWhenTheSessionSawTheirIdentity) {
  testsupport::TempTree tree;
  tree.WriteFile("site/index.html", "<img src=\"disk.gif\">");
  tree.WriteFile("site/disk.gif", "d");
  tree.WriteFile("site/give.gif", "g");
  const auto fileSystem = testsupport::MakeFileSystem(tree, "site");
  const std::string seekDir = fileSystem->CurrentDirectory();
  scan::StreamingReferenceScanner scanner;
  scan::DocumentScan scan(*fileSystem, scanner);
  const auto opened = fileSystem->OpenForReading("index.html");
  ASSERT_TRUE(opened.ok());
  const fs::FileIdentity identity = *opened.value->Identity();
  const auto secondEntry = [&] {
    scan::VectorResultList results;
    scan.ScanSize(seekDir, "English", "index.html", results);
    return std::string(scan.Records()[1].entry);
  };
  // As many bytes as the page holds, under its identity: they are the page, for one scan.
  const std::string given = "<img src=\"give.gif\">";
  scan.ReadDocumentFrom(given, identity);
  EXPECT_EQ(secondEntry(), "give.gif");
  EXPECT_EQ(secondEntry(), "disk.gif");
  // Under the identity of another file, or of the page before a change, the disk is read.
  fs::FileIdentity changed = identity;
  ++changed.changeNanoseconds;
  scan.ReadDocumentFrom(given, changed);
  EXPECT_EQ(secondEntry(), "disk.gif");
}

}  // namespace
}  // namespace pagetally::refs
