// SPDX-License-Identifier: MIT
// The work list at its capacity, and the scrolling of long reports.
#include <gtest/gtest.h>

#include <string>

#include "scan/MemoryBudget.h"
#include "scan/StreamingReferenceScanner.h"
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
    EXPECT_EQ(scan.Fields().turnedAway, 0u);
  }
  // Exactly 1000 entries: all stored, the last one walked and reported, no "List full".
  EXPECT_EQ(scan.Fields().iSrc, 1000);
  EXPECT_EQ(scan.Fields().srcList[1000], "f999.gif");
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
  EXPECT_EQ(scan.Fields().iSrc, 1000);
  EXPECT_EQ(scan.Fields().iAll, 1001);
  EXPECT_EQ(scan.Fields().turnedAway, 1u);
  EXPECT_EQ(results.TopIndex(), 1005 - 25);
}

TEST_F(DocumentScanTest, TurnedAwayReferencesAreCountedOnceEach) {
  for (int i = 1; i <= 1005; ++i) Add("f" + std::to_string(i) + ".gif", "f");
  // 999 fit beside the document; f1000..f1005 do not, and repeats of them count once.
  Add("index.html", ManyReferences(1005, "src=f1003.gif src=f1005.gif src=f5.gif"));
  Add("f7.gif", "src=f1004.gif src=f2000.gif");
  const Lines english = Run("index.html");
  EXPECT_EQ(scan.Fields().turnedAway, 7u);
  EXPECT_EQ(english.back(), "List full, not followed:  7 references");
  EXPECT_EQ(english[english.size() - 2].substr(0, 13), "Total size:  ");
  EXPECT_EQ(Run("index.html", "Russian").back(), "Список полон, не учтено:  7 ссылок");
  EXPECT_TRUE(Run("index.html", "Deutsch").empty());
  EXPECT_EQ(scan.Fields().turnedAway, 7u);
  // A smaller scan afterwards starts with nothing turned away.
  Add("small.html", "src=f1.gif");
  EXPECT_EQ(Run("small.html").back(), "Total size:  11 bytes");
  EXPECT_EQ(scan.Fields().turnedAway, 0u);
}

TEST_F(DocumentScanTest, TurnedAwayCountIsExactUpToItsLimitThenSaysMoreThan) {
  // The list takes the document and 999 references; the rest are turned away. The scan
  // keeps 5 exact here instead of a million, so that the documents stay small.
  const auto document = [](int turnedAway) {
    std::string text;
    for (int i = 1; i <= 999 + turnedAway; ++i) text += "src=" + std::to_string(i) + " ";
    return text;
  };
  Add("exact.html", document(5) + "src=5 src=1000 src=1004");  // repeats count once
  Add("more.html", document(6));
  DocumentScan limited(watch, scanner, 5);
  watch.Watch(fs.FullDirectoryPath(kSite).value);
  const auto lastLine = [&](const char* name, const char* lang) {
    limited.ScanSize(kSite, lang, name, results);
    return results.Lines().back();
  };
  EXPECT_EQ(lastLine("exact.html", "English"), "List full, not followed:  5 references");
  EXPECT_FALSE(limited.Fields().turnedAwayPastLimit);
  EXPECT_EQ(lastLine("more.html", "English"), "List full, not followed: more than 5 references");
  EXPECT_EQ(lastLine("more.html", "Russian"), "Список полон, не учтено: более 5 ссылок");
  EXPECT_TRUE(limited.Fields().turnedAwayPastLimit);
  EXPECT_EQ(limited.Fields().turnedAway, 5u);
  EXPECT_EQ(lastLine("exact.html", "English"), "List full, not followed:  5 references");
  EXPECT_EQ(watch.Strays(), Lines{});
}

TEST_F(DocumentScanTest, LongReferencesStayWholeInTheirEntries) {
  // An inline data: address of 40 KB, and an unquoted name that runs on across line feeds:
  // longer than any path, so absent, but shown as they stand in the document.
  const std::string inlineImage = "data:image/png;base64," + std::string(40000, 'Q');
  const std::string runOn = "a.gif\n" + std::string(70000, 'y');
  Add("index.html", "<img src=\"" + inlineImage + "\">\r\n<img src=" + runOn + ">");
  const Lines lines = Run("index.html");
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[1], inlineImage + " - absent");
  EXPECT_EQ(lines[2], runOn + " - absent");
  EXPECT_EQ(lines[4], "Absent:  2 files");
}

TEST_F(DocumentScanTest, LongReferencesAreHeldInASharedBudget) {
  // Two absent names of 50 KB and 40 KB, longer than any path: held in the budget while the scan
  // keeps them, given back once they are released; a budget without room for them stops the scan,
  // unless the caller has paid for them. Prepaid or not, the entries are the same.
  const std::string first(50000, 'p');
  const std::string second(40000, 'q');
  Add("index.html", "<img src=\"" + first + "\"><img src=\"" + second + "\">");
  MemoryBudget roomy(1 << 20);
  scan.ShareMemory(&roomy);
  const Lines whole = Run("index.html");
  EXPECT_EQ(Entries(), (Lines{"index.html", first, second}));
  // The references kept of the files read are held there too, until the next scan.
  const std::uint64_t held = roomy.held();
  EXPECT_GE(held, first.size() + second.size());
  EXPECT_TRUE(scan.ReleaseLongEntries());
  EXPECT_EQ(held - roomy.held(), first.size() + second.size());
  EXPECT_FALSE(scan.ReleaseLongEntries());

  MemoryBudget tight(60000);
  scan.ShareMemory(&tight);
  try {
    Run("index.html");
    ADD_FAILURE() << "the second name fits no longer";
  } catch (const OverBudget& over) {
    EXPECT_TRUE(over.longReferences());
  }
  scan.ShareMemory(&tight, false, /*longReferencesPrepaid=*/true);
  EXPECT_EQ(Run("index.html"), whole);
  EXPECT_EQ(Entries(), (Lines{"index.html", first, second}));
}

TEST_F(DocumentScanTest, LongReferencesAreCutOnceTheirShareIsSpent) {
  // Five tokens in one run without a delimiter: each reference runs on to the run's end.
  // The first four, of nearly the scanner's longest length, are kept whole; the fifth would
  // take the long references past their share and is cut one byte past the longest path.
  // The window's own scanner reads the run: the literal one would take seconds over it.
  const std::size_t longest = kLongReferenceBytes / 4 - 16;
  ASSERT_LE(longest, kMaxReferenceLength);
  const std::string tail(longest - 21, 'x');
  Add("index.html", "src=1src=2src=3src=4src=5" + tail);
  StreamingReferenceScanner streaming;
  DocumentScan big{fs, streaming};
  big.ScanSize(kSite, "English", "index.html", results);
  ASSERT_EQ(big.Fields().iSrc, 6);
  EXPECT_EQ(big.Fields().srcList[2].size(), longest);
  EXPECT_EQ(big.Fields().srcList[5], "4src=5" + tail);
  EXPECT_EQ(big.Fields().srcList[6], ("5" + tail).substr(0, kCutReferenceLength));
  const Lines& lines = results.Lines();
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[4], "4src=5" + tail + " - absent");
  EXPECT_EQ(lines[5], big.Fields().srcList[6] + " - absent");
  EXPECT_EQ(lines[8], "Total:  6 files");
}

}  // namespace
}  // namespace pagetally::scan::testing
