// SPDX-License-Identifier: MIT
// What a scan records beside its report: the referrer and line of each entry, the state of
// each entry with the reason an entry on disk is still unusable, the on-disk path and the
// length of each file found. Counting lines must not change the report.
#include "scan/EntryRecord.h"

#include "scan/DocumentScan.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scan/StreamingReferenceScanner.h"
#include "scan/VectorResultList.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/TempTree.h"

namespace pagetally::scan {
namespace {

struct Expected {
  std::string entry;
  int referrer;
  std::uint64_t line;
  std::string state;
  std::string reason;
  std::string resolvedPath;
};

class ScanRecordTest : public ::testing::Test {
 protected:
  // Scans the same document twice, first with positions and reasons switched on and then with the
  // defaults, and requires equal reports. Only the first scan's records are returned.
  std::vector<Expected> Run(fs::FileSystem& fileSystem, const std::string& document) {
    DocumentScan scan(fileSystem, scanner);
    scan.SetCountPositions(true);
    scan.SetExplainNotFound(true);
    scan.ScanSize("C:\\site", "English", document, withRecord);
    DocumentScan plain(fileSystem, scanner);
    plain.ScanSize("C:\\site", "English", document, withoutRecord);
    EXPECT_EQ(withRecord.Lines(), withoutRecord.Lines());
    std::vector<Expected> facts;
    std::uint64_t total = 0;
    for (const EntryRecord& f : scan.Records()) {
      // C: is the tree's root, so the host path is the drive path below it.
      std::string below = f.drivePath.size() > 3 ? f.drivePath.substr(3) : "";
      // Dropping the three characters of "C:\" and turning the separators gives the path within
      // the tree: C:\site\img\logo.gif becomes site/img/logo.gif. Entries without a drive path
      // must have an empty host path as well.
      std::replace(below.begin(), below.end(), '\\', '/');
      EXPECT_EQ(f.hostPath, f.drivePath.empty() ? "" : tree.HostPath(below)) << f.entry;
      facts.push_back({std::string(f.entry), f.referrer, f.line, std::string(StateKey(f.state)),
                       std::string(ReasonKey(f.reason)), f.drivePath});
      total += f.length;
    }
    // The lengths in the records must add up to the scan's own total, so an entry that was not
    // found may not carry a length the total leaves out.
    EXPECT_EQ(scan.Fields().exactTotal, total);
    return facts;
  }

  testsupport::TempTree tree;
  StreamingReferenceScanner scanner;
  VectorResultList withRecord;
  VectorResultList withoutRecord;
};

// Lets the vectors of facts be compared whole, so order and number of entries are checked along
// with their fields.
bool operator==(const Expected& a, const Expected& b) {
  return a.entry == b.entry && a.referrer == b.referrer && a.line == b.line && a.state == b.state &&
         a.reason == b.reason && a.resolvedPath == b.resolvedPath;
}

// GoogleTest finds this by its name and argument type, and uses it to print the fields when a
// comparison fails.
void PrintTo(const Expected& e, std::ostream* os) {
  *os << "{" << e.entry << ", " << e.referrer << ", " << e.line << ", " << e.state << ", "
      << e.reason << ", " << e.resolvedPath << "}";
}

TEST_F(ScanRecordTest, ReferrersLinesStatesAndPaths) {
  tree.WriteFile("site/index.html",
                 "<img src=IMG/Logo.gif>\r\n"
                 "<a src=pages/a.html>\r"
                 "src=missing.gif src=img src=pipe.gif src=.hidden.gif \n"
                 "src=i*.html src=/site/x.gif src=pages/\r\n");
  // The document writes IMG/Logo.gif. The entry keeps that spelling, while the resolved path shows
  // the names as they are on disk.
  tree.WriteFile("site/img/logo.gif", "GIF");
  tree.WriteFile("site/pages/a.html", "\r\r<img src=../img/logo.gif>");
  tree.WriteFile("site/.hidden.gif", "h");
  // This file exists, yet /site/x.gif does not reach it: the text is taken below the scan
  // directory, where there is no further site directory.
  tree.WriteFile("site/x.gif", "x");
  // Gives the pattern i*.html files to match, so its entry is refused for being a wildcard and not
  // for lack of a match.
  tree.WriteFile("site/index2.html", "i");
  ASSERT_EQ(mkfifo(tree.HostPath("site/pipe.gif").c_str(), 0644), 0);
  const auto fileSystem = testsupport::MakeFileSystem(tree, "site");
  const std::vector<Expected> expected = {
      {"index.html", 0, 0, "found", "", "C:\\site\\index.html"},
      {"IMG/Logo.gif", 1, 1, "found", "", "C:\\site\\img\\logo.gif"},
      {"pages/a.html", 1, 2, "found", "", "C:\\site\\pages\\a.html"},
      {"missing.gif", 1, 3, "absent", "", ""},
      {"img", 1, 3, "unusable", "directory", ""},
      {"pipe.gif", 1, 3, "unusable", "device", ""},
      {".hidden.gif", 1, 3, "unusable", "hidden", ""},
      {"i*.html", 1, 3, "unusable", "wildcard", ""},
      {"/site/x.gif", 1, 3, "unusable", "no-directory", ""},
      {"pages/", 1, 3, "unusable", "directory", ""},
      {"pages/../img/logo.gif", 3, 3, "found", "", "C:\\site\\img\\logo.gif"},
  };
  EXPECT_EQ(Run(*fileSystem, "index.html"), expected);
}

TEST_F(ScanRecordTest, AFileGoneAfterTheSearchIsUnreadableAndTooLongNamesAreSaid) {
  // One character over the limit, the shortest name that must be reported as too long.
  const std::string longName(fs::kMaxPathLength + 1, 'a');
  tree.WriteFile("site/index.html", "src=gone.gif src=" + longName);
  tree.WriteFile("site/gone.gif", "g");
  const auto real = testsupport::MakeFileSystem(tree, "site");
  testsupport::FaultyFileSystem faulty(*real);
  // The name is found by the search but gone when the file is needed, which has to be recorded as
  // unusable with a reason, not as absent.
  faulty.VanishAfterFind("gone.gif");
  const std::vector<Expected> expected = {
      {"index.html", 0, 0, "found", "", "C:\\site\\index.html"},
      {"gone.gif", 1, 1, "unusable", "unreadable", ""},
      {longName, 1, 1, "unusable", "too-long", ""},
  };
  EXPECT_EQ(Run(faulty, "index.html"), expected);
}

// A slot taken by a new entry is a default record but for its texts' buffers: nothing of
// the page before shows through.
TEST(EntryRecordReset, EveryFieldIsThatOfANewRecord) {
  // Fields are given values that differ from a new record's, so one the reset forgets shows up
  // below. A field added to the record needs a line both here and among the comparisons.
  EntryRecord record;
  record.entry = "img/a.gif";
  record.state = EntryState::Found;
  record.reason = UnusableReason::Hidden;
  record.drivePath = "C:\\site\\img\\a-long-enough-name-to-be-on-the-heap.gif";
  record.hostPath = "/site/img/a-long-enough-name-to-be-on-the-heap.gif";
  record.length = 7;
  record.rule = "img src";
  record.referrer = 3;
  record.line = 4;
  record.column = 5;
  record.codePage = "windows-1251";
  record.foundThroughCodePage = true;
  record.read = true;
  record.referenceStart = 4;
  record.written = "a.gif?v=1";
  // Taken before the reset and compared at the end: the path is too long for a string's inner
  // buffer, so an equal capacity shows that the reset emptied the text without giving up its
  // memory.
  const std::size_t kept = record.hostPath.capacity();
  ResetKeepingBuffers(record);
  const EntryRecord fresh;
  EXPECT_EQ(record.entry, fresh.entry);
  EXPECT_EQ(record.state, fresh.state);
  EXPECT_EQ(record.reason, fresh.reason);
  EXPECT_EQ(record.drivePath, fresh.drivePath);
  EXPECT_EQ(record.hostPath, fresh.hostPath);
  EXPECT_EQ(record.length, fresh.length);
  EXPECT_EQ(record.rule, fresh.rule);
  EXPECT_EQ(record.referrer, fresh.referrer);
  EXPECT_EQ(record.line, fresh.line);
  EXPECT_EQ(record.column, fresh.column);
  EXPECT_EQ(record.codePage, fresh.codePage);
  EXPECT_EQ(record.foundThroughCodePage, fresh.foundThroughCodePage);
  EXPECT_EQ(record.read, fresh.read);
  EXPECT_EQ(record.referenceStart, fresh.referenceStart);
  EXPECT_EQ(record.written, fresh.written);
  EXPECT_EQ(record.Written(), fresh.Written());
  EXPECT_EQ(record.hostPath.capacity(), kept);
}

}  // namespace
}  // namespace pagetally::scan
