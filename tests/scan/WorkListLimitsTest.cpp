// The work list at its capacity, and the scrolling of long reports.
#include <gtest/gtest.h>

#include <string>

#include "tests/scan/DocumentScanFixture.h"

namespace pagetally::scan::testing {
namespace {

// A document that references f1.gif .. f<count>.gif (each a one-byte file), then `extra`.
std::string ManyReferences(int count, const std::string& extra = "") {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "src=f" + std::to_string(i) + ".gif\r\n";
  return text + extra;
}

TEST_F(DocumentScanTest, ScrollsOnlyPastTwentySixLines) {
  struct Case {
    int references;
    int lines;
    int topIndex;
  };
  const Case cases[] = {{0, 5, 0}, {21, 26, 0}, {22, 27, 2}, {999, 1004, 979}};
  for (int i = 1; i <= 999; ++i) Add("f" + std::to_string(i) + ".gif", "f");
  for (const auto& c : cases) {
    Add("index.html", ManyReferences(c.references));
    results.SetTopIndex(7);  // Clear puts it back at the first line
    const Lines lines = Run("index.html");
    EXPECT_EQ(static_cast<int>(lines.size()), c.lines) << c.references;
    EXPECT_EQ(results.TopIndex(), c.topIndex) << c.references;
    EXPECT_EQ(scan.turnedAway, 0u);
  }
  // Exactly 1000 entries: all stored, the last one walked and reported, no "List full".
  EXPECT_EQ(scan.iSrc, 1000);
  EXPECT_EQ(scan.srcList[1000], "f999.gif");
  EXPECT_EQ(fs.Opened().back(), "C:\\site\\f999.gif");
  EXPECT_EQ(results.Lines()[999], "f999.gif :  1 bytes");
  EXPECT_EQ(results.Lines().back(),
            "Total size:  " + std::to_string(ManyReferences(999).size() + 999) + " bytes");
}

TEST_F(DocumentScanTest, ParentComponentsFillTheListAndTheLastEntryIsWalked) {
  // index.html and pages/a.html refer to each other through "..": each step adds a new,
  // longer entry, so the list fills up, and the 1000th entry's own reference is turned away.
  Add("index.html", "src=pages/a.html");
  Add("pages\\a.html", "src=../index.html");
  const Lines lines = Run("index.html");

  Lines expected = {"index.html :  16 bytes"};
  std::string prefix = "pages/";
  for (int entry = 2; entry <= 1000; ++entry) {
    if (entry % 2 == 0) {
      expected.push_back(prefix + "a.html :  17 bytes");
    } else {
      expected.push_back(prefix + "../index.html :  16 bytes");
      prefix += "../pages/";
    }
  }
  expected.insert(expected.end(),
                  {"Processed:  1000 files", "Absent:  0 files", "Total:  1000 files",
                   "Total size:  16500 bytes", "List full, not followed:  1 references"});
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(scan.iSrc, 1000);
  EXPECT_EQ(scan.iAll, 1001);
  EXPECT_EQ(scan.turnedAway, 1u);
  EXPECT_EQ(results.TopIndex(), 1005 - 25);
}

TEST_F(DocumentScanTest, TurnedAwayReferencesAreCountedOnceEach) {
  for (int i = 1; i <= 1005; ++i) Add("f" + std::to_string(i) + ".gif", "f");
  // 999 fit beside the document; f1000..f1005 do not, and repeats of them count once.
  Add("index.html", ManyReferences(1005, "src=f1003.gif src=f1005.gif src=f5.gif"));
  Add("f7.gif", "src=f1004.gif src=f2000.gif");
  const Lines english = Run("index.html");
  EXPECT_EQ(scan.turnedAway, 7u);
  EXPECT_EQ(english.back(), "List full, not followed:  7 references");
  EXPECT_EQ(english[english.size() - 2].substr(0, 13), "Total size:  ");
  EXPECT_EQ(Run("index.html", "Russian").back(), "Список полон, не учтено:  7 ссылок");
  EXPECT_TRUE(Run("index.html", "Deutsch").empty());
  EXPECT_EQ(scan.turnedAway, 7u);
  // A smaller scan afterwards starts with nothing turned away.
  Add("small.html", "src=f1.gif");
  EXPECT_EQ(Run("small.html").back(), "Total size:  11 bytes");
  EXPECT_EQ(scan.turnedAway, 0u);
}

}  // namespace
}  // namespace pagetally::scan::testing
