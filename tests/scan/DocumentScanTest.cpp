// SPDX-License-Identifier: MIT
// The document scan on an in-memory drive: whole report texts, the walk's order and
// duplicates, the full work list, and entries that the file system cannot use.
#include <gtest/gtest.h>

#include "tests/scan/DocumentScanFixture.h"

namespace pagetally::scan::testing {
namespace {

TEST_F(DocumentScanTest, RoadOfOneRequest) {
  // The markup is 24 bytes and the padding brings it to 600, which with the 300 of the picture
  // gives the 900 expected in both the total line and FLen.
  Add("index.html", Padded("<img src=\"img/logo.gif\">", 600));
  Add("img\\logo.gif", std::string(300, 'G'));
  EXPECT_EQ(Run("index.html"), (Lines{
                                   "index.html :  600 bytes",
                                   "img/logo.gif :  300 bytes",
                                   "Processed:  2 files",
                                   "Absent:  0 files",
                                   "Total:  2 files",
                                   "Total size:  900 bytes",
                               }));
  EXPECT_EQ(scan.Fields().FQnt, 2);
  EXPECT_EQ(scan.Fields().FQntAbsent, 0);
  EXPECT_EQ(scan.Fields().FLen, 900.0f);
  EXPECT_EQ(scan.Fields().iAll, 3);
  EXPECT_EQ(results.TopIndex(), 0);
  // Each file is opened once, by the walk, from its own directory; the report measures
  // without opening. (Run checks that every entry is tested from the scan directory.)
  EXPECT_EQ(fs.Opened(), (Lines{"C:\\site\\index.html", "C:\\site\\img\\logo.gif"}));
  EXPECT_EQ(Run("index.html", "Russian"), (Lines{
                                              "index.html :  600 байт",
                                              "img/logo.gif :  300 байт",
                                              "Обработано:  2 файлов",
                                              "Отсутствует:  0 файлов",
                                              "Всего:  2 файлов",
                                              "Общий размер:  900 байт",
                                          }));
}

TEST_F(DocumentScanTest, DocumentWithoutReferences) {
  Add("plain.htm", std::string(5120, 'x'));
  EXPECT_EQ(Run("plain.htm"),
            (Lines{"plain.htm :  5120 bytes", "Processed:  1 files", "Absent:  0 files",
                   "Total:  1 files", "Total size:  5120 bytes"}));
}

// A missing start document is still an entry: it counts as absent and in the total, adds no bytes,
// and is not opened in either language.
TEST_F(DocumentScanTest, VanishedDocumentIsOneAbsentLine) {
  EXPECT_EQ(Run("gone.html"),
            (Lines{"gone.html - absent", "Processed:  0 files", "Absent:  1 files",
                   "Total:  1 files", "Total size:  0 bytes"}));
  EXPECT_EQ(Run("gone.html", "Russian"),
            (Lines{"gone.html - отсутствует", "Обработано:  0 файлов", "Отсутствует:  1 файлов",
                   "Всего:  1 файлов", "Общий размер:  0 байт"}));
  EXPECT_TRUE(fs.Opened().empty());
}

TEST_F(DocumentScanTest, EmptyReferenceIsOneAbsentEntry) {
  // All three tags yield the same empty text, so one entry results. The blank after the second
  // equals sign ends that reference before the quoted name, which is why a.gif never shows up. The
  // size is 12 + 18 + 2 + 10 = 42 bytes.
  Add("index.html", "<img src=\"\"><img src= \"a.gif\">\r\n<img src=>");
  // A file of zero bytes is present, not absent: it counts as processed and adds nothing to the
  // size.
  Add("empty.gif", "");
  // This empty reference gets its page's prefix and becomes "pages/", a text different from the
  // plain empty one in list.html, so the second scan has two absent entries. Its sizes are 37 + 0
  // + 12 = 49.
  Add("pages\\p.html", "<img src=\"\">");
  Add("list.html", "src=empty.gif src=pages/p.html src=\"\"");
  EXPECT_EQ(Run("index.html"),
            (Lines{"index.html :  42 bytes", " - absent", "Processed:  1 files", "Absent:  1 files",
                   "Total:  2 files", "Total size:  42 bytes"}));
  // In a subdirectory the empty reference is the directory itself, which is no file.
  EXPECT_EQ(Run("list.html"),
            (Lines{"list.html :  37 bytes", "empty.gif :  0 bytes", "pages/p.html :  12 bytes",
                   " - absent", "pages/ - absent", "Processed:  3 files", "Absent:  2 files",
                   "Total:  5 files", "Total size:  49 bytes"}));
}

TEST_F(DocumentScanTest, WalkIsBreadthFirstAndStoresEachTextOnce) {
  // Duplicates are judged by the stored text, case included: the second a.gif and the document's
  // own name are dropped, while A.gif is a new entry.
  Add("index.html", "src=pages/a.html src=a.gif src=a.gif src=A.gif src=index.html");
  // References take the prefix of the page they stand in before they are compared. So a.html here
  // is pages/a.html, already stored, and a.gif becomes pages/a.gif, a different file from the one
  // above. The ".." is kept in the text as written.
  Add("pages\\a.html", "src=b.html src=a.html src=a.gif src=../img/x.gif");
  Add("pages\\b.html", "src=a.html src=b.html background=a.gif");
  Add("a.gif", "1");
  Add("A.gif", "22");
  Add("pages\\a.gif", "333");
  Add("img\\x.gif", "4444");
  Run("index.html");
  // Everything index.html names comes before anything its pages name: pages/b.html follows A.gif
  // although pages/a.html, which refers to it, is second.
  EXPECT_EQ(Entries(), (Lines{"index.html", "pages/a.html", "a.gif", "A.gif", "pages/b.html",
                              "pages/a.gif", "pages/../img/x.gif"}));
  // The four pictures add 10 bytes, and the three pages 61, 48 and 38, making 157. A duplicate
  // counted twice would change the sum.
  EXPECT_EQ(scan.Fields().FLen, 1.0f + 2 + 3 + 4 + 61 + 48 + 38);
}

TEST_F(DocumentScanTest, PathsOutsideTheScanDirectory) {
  // One file reached by different texts is listed and counted once per text. up.gif and top.gif
  // both appear twice, so the total is 59 + 2 + 3 + 3 + 16 + 2 = 85.
  Add("index.html", "src=../up.gif src=/top.gif src=\\top.gif src=pages/deep.html");
  Add("pages\\deep.html", "src=../../up.gif");
  fs.AddFile("C:\\up.gif", "up");
  fs.AddFile("C:\\top.gif", "top");
  EXPECT_EQ(Run("index.html"),
            (Lines{"index.html :  59 bytes", "../up.gif :  2 bytes", "/top.gif :  3 bytes",
                   "\\top.gif :  3 bytes", "pages/deep.html :  16 bytes",
                   "pages/../../up.gif :  2 bytes", "Processed:  6 files", "Absent:  0 files",
                   "Total:  6 files", "Total size:  85 bytes"}));
}

TEST_F(DocumentScanTest, RootOfTheDriveAsScanDirectory) {
  fs.AddFile("C:\\index.html", "src=img/x.gif");
  fs.AddFile("C:\\img\\x.gif", "xx");
  ASSERT_EQ(fs.ChangeDirectory("C:\\"), fs::FsError::None);
  EXPECT_EQ(Run("index.html", "English", "C:\\"),
            (Lines{"index.html :  13 bytes", "img/x.gif :  2 bytes", "Processed:  2 files",
                   "Absent:  0 files", "Total:  2 files", "Total size:  15 bytes"}));
  // The directory is joined as scan directory, backslash, prefix. A drive root already ends in a
  // backslash, so the result has two, and the file below it is still found.
  EXPECT_EQ(scan.Fields().dirName, "C:\\\\img");
}

TEST_F(DocumentScanTest, OtherLanguageWritesNoLineButCounts) {
  Add("index.html", "src=a.gif src=b.gif");
  Add("a.gif", std::string(100, 'a'));
  // The language must match exactly: another case or a trailing blank is enough to lose the report
  // lines. The counts do not depend on it: 19 bytes of document and 100 of a.gif give 119, and
  // b.gif is the absent one.
  for (const char* lang : {"", "english", "RUSSIAN", "German", "English "}) {
    EXPECT_TRUE(Run("index.html", lang).empty()) << lang;
    EXPECT_EQ(scan.Fields().FQnt, 2) << lang;
    EXPECT_EQ(scan.Fields().FQntAbsent, 1) << lang;
    EXPECT_EQ(scan.Fields().FLen, 119.0f) << lang;
    EXPECT_EQ(results.TopIndex(), 0);
  }
}

TEST_F(DocumentScanTest, NewScanStartsAfresh) {
  Add("big.html", "src=a.gif src=b.gif src=c.gif");
  Add("small.html", "src=c.gif");
  Add("c.gif", "cc");
  Run("big.html");
  // Absent files take slots too: big.html, a.gif, b.gif and c.gif fill 1 to 4, so the shorter scan
  // that follows leaves slots 3 and 4 stale.
  ASSERT_EQ(scan.Fields().iSrc, 4);
  // c.gif stood in slot 4 of the earlier list; it is appended again, not found there.
  EXPECT_EQ(Run("small.html"),
            (Lines{"small.html :  9 bytes", "c.gif :  2 bytes", "Processed:  2 files",
                   "Absent:  0 files", "Total:  2 files", "Total size:  11 bytes"}));
  EXPECT_EQ(scan.Fields().srcList[3], "b.gif");  // left from the earlier scan, never read
}

}  // namespace
}  // namespace pagetally::scan::testing
