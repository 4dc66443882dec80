// SPDX-License-Identifier: MIT
// Entries that pass the existence test but cannot be used, failed searches and reads, and
// lengths beyond 32 bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/scan/DocumentScanFixture.h"

namespace pagetally::scan::testing {
namespace {

// Matches the whole drive path exactly, so callers must spell it as the drive records it, for
// example C:\site\logo.gif, not the bare name from the document.
bool WasOpened(const MemoryDrive& fs, const std::string& path) {
  return std::find(fs.Opened().begin(), fs.Opened().end(), path) != fs.Opened().end();
}

// Both files named logo.gif hold a reference of their own. If either were read, hidden-ref.gif or
// decoy-ref.gif would show up as an extra entry in the report, so the exact list of lines proves
// that neither was followed.
TEST_F(DocumentScanTest, DirectoryThatCannotBeMadeCurrentLeavesItsEntryAbsent) {
  Add("index.html", "src=img/logo.gif src=ok.gif");
  Add("img\\logo.gif", "src=hidden-ref.gif");
  Add("logo.gif", "src=decoy-ref.gif");  // the same name in the scan directory
  Add("ok.gif", "ok");
  fs.FailChangeDirectory("C:\\site\\img");
  EXPECT_EQ(Run("index.html"),
            (Lines{"index.html :  27 bytes", "img/logo.gif - absent", "ok.gif :  2 bytes",
                   "Processed:  2 files", "Absent:  1 files", "Total:  3 files",
                   "Total size:  29 bytes"}));
  EXPECT_FALSE(WasOpened(fs, "C:\\site\\logo.gif"));
  EXPECT_FALSE(WasOpened(fs, "C:\\site\\img\\logo.gif"));
  // The scan must end up back in its own directory after the failed change; ok.gif, which comes
  // after the failure, is measured from there.
  EXPECT_EQ(fs.DirectoryChanges().back(), "C:\\site");
}

TEST_F(DocumentScanTest, ScanDirectoryThatCannotBeMadeCurrentAgainLeavesTheRestAbsent) {
  Add("index.html", "src=img/a.gif src=b.gif");
  Add("img\\a.gif", "a");
  Add("img\\b.gif", "decoy");  // what b.gif would name from img
  Add("b.gif", "b");
  fs.FailChangeDirectory(kSite);  // seekDir is current already; it cannot be entered again
  scan.ScanSize(kSite, "English", "index.html", results);
  // Nothing is measured from img, where every entry would name another file.
  EXPECT_EQ(results.Lines(), (Lines{"index.html - absent", "img/a.gif - absent", "b.gif - absent",
                                    "Processed:  0 files", "Absent:  3 files", "Total:  3 files",
                                    "Total size:  0 bytes"}));
  EXPECT_FALSE(WasOpened(fs, "C:\\site\\img\\b.gif"));
}

// Each entry fails at a different step: opening, measuring, matching a pattern, searching. The
// files that do hold references would add from-*.gif lines if they were followed. The document
// itself is 14 + 1 + 18 + 1 + 10 + 1 + 14 = 59 bytes, which is also the total, so absent entries
// add nothing to it.
TEST_F(DocumentScanTest, FilesThatCannotBeOpenedOrMeasuredAreAbsentAndNotFollowed) {
  Add("index.html", "src=locked.gif src=unmeasured.gif src=a?.gif src=broken.gif");
  Add("locked.gif", "src=from-locked.gif");
  Add("unmeasured.gif", "src=from-unmeasured.gif");
  Add("a1.gif", "src=from-pattern.gif");
  Add("broken.gif", "x");
  Add("from-locked.gif", "");
  Add("from-unmeasured.gif", "");
  Add("from-pattern.gif", "");
  fs.FailOpen("C:\\site\\locked.gif");
  fs.FailLength("C:\\site\\unmeasured.gif");
  fs.FailSearch("C:\\site\\broken.gif");
  EXPECT_EQ(Run("index.html"),
            (Lines{"index.html :  59 bytes", "locked.gif - absent", "unmeasured.gif - absent",
                   "a?.gif - absent", "broken.gif - absent", "Processed:  1 files",
                   "Absent:  4 files", "Total:  5 files", "Total size:  59 bytes"}));
  EXPECT_FALSE(WasOpened(fs, "C:\\site\\a1.gif"));  // a pattern stands for no one file
}

TEST_F(DocumentScanTest, ReadErrorKeepsTheReferencesFoundBeforeIt) {
  Add("index.html", "src=a.gif\rsrc=b.gif\rsrc=c.gif");
  Add("a.gif", "a");
  Add("b.gif", "b");
  // The first reference with its CR takes 10 bytes, so 12 bytes end two characters into the second
  // one. Only a.gif is listed, yet the document still counts with its full length of 29 bytes, not
  // the 12 that could be read.
  fs.FailReadAfter("C:\\site\\index.html", 12);
  EXPECT_EQ(Run("index.html"),
            (Lines{"index.html :  29 bytes", "a.gif :  1 bytes", "Processed:  2 files",
                   "Absent:  0 files", "Total:  2 files", "Total size:  30 bytes"}));
}

TEST_F(DocumentScanTest, LengthsOfTwoGibibytesAndMore) {
  Add("index.html", "src=big.bin src=huge.bin");
  Add("big.bin", "");
  Add("huge.bin", "");
  // 2147483648 is one more than a signed 32-bit number can hold. With the 24 bytes of the document
  // the sum is 5147483672, which passes the unsigned 32-bit range too. The single lengths are
  // printed in full, the total with seven significant digits.
  fs.SetLength("C:\\site\\big.bin", 2'147'483'648);
  fs.SetLength("C:\\site\\huge.bin", 3'000'000'000);
  EXPECT_EQ(Run("index.html"),
            (Lines{"index.html :  24 bytes", "big.bin :  2147483648 bytes",
                   "huge.bin :  3000000000 bytes", "Processed:  3 files", "Absent:  0 files",
                   "Total:  3 files", "Total size:  5.147484E+09 bytes"}));
}

TEST_F(DocumentScanTest, EntryExistsRejectsBlankEntriesWhateverTheDriveHolds) {
  Add("   ", "a file named by three spaces");
  Add("x.gif", "x");
  Add("a1.gif", "1");
  Add(" x", "x");
  EXPECT_FALSE(scan.EntryExists(""));
  EXPECT_FALSE(scan.EntryExists("   "));
  EXPECT_TRUE(scan.EntryExists("x.gif"));
  // A pattern passes this test because a1.gif matches it, although a scan reports such an entry as
  // absent.
  EXPECT_TRUE(scan.EntryExists("a?.gif"));
  EXPECT_TRUE(scan.EntryExists(" x"));  // a name of spaces and more is searched as it is
  // The answer must follow the drive at the time of the call, so a name found a moment ago is not
  // remembered.
  fs.Remove("C:\\site\\x.gif");
  EXPECT_FALSE(scan.EntryExists("x.gif"));
}

}  // namespace
}  // namespace pagetally::scan::testing
