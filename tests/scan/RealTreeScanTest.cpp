// SPDX-License-Identifier: MIT
// The document scan on the Linux file system over temporary trees: what the real search,
// directory changes and path resolution do to the walk and the report.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "scan/DocumentScan.h"
#include "scan/LiteralReferenceScanner.h"
#include "scan/VectorResultList.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/TempTree.h"

namespace pagetally::scan {
namespace {

using Lines = std::vector<std::string>;

class RealTreeScanTest : public ::testing::Test {
 protected:
  // Scans `document` in `seekDir` on `fileSystem`, which must have seekDir current.
  Lines Run(fs::FileSystem& fileSystem, const std::string& seekDir, const std::string& document,
            const std::string& lang = "English") {
    DocumentScan scan(fileSystem, scanner);
    scan.ScanSize(seekDir, lang, document, results);
    EXPECT_EQ(fileSystem.CurrentDirectory(), seekDir);
    FQnt = scan.Fields().FQnt;
    FQntAbsent = scan.Fields().FQntAbsent;
    FLen = scan.Fields().FLen;
    return results.Lines();
  }
  Lines Run(const std::string& document, const std::string& lang = "English") {
    return Run(*site, "C:\\site", document, lang);
  }

  testsupport::TempTree tree;
  std::unique_ptr<fs::LinuxFileSystem> site = [this] {
    tree.MakeDirectory("site");
    return testsupport::MakeFileSystem(tree, "site");
  }();
  LiteralReferenceScanner scanner;
  VectorResultList results;
  int FQnt = -1;
  int FQntAbsent = -1;
  float FLen = -1;
};

TEST_F(RealTreeScanTest, RoadOfOneRequest) {
  std::string index = "<img src=\"img/logo.gif\">";
  index.resize(600, ' ');
  tree.WriteFile("site/index.html", index);
  tree.WriteFile("site/img/logo.gif", std::string(300, 'G'));
  EXPECT_EQ(Run("index.html"),
            (Lines{"index.html :  600 bytes", "img/logo.gif :  300 bytes", "Processed:  2 files",
                   "Absent:  0 files", "Total:  2 files", "Total size:  900 bytes"}));
}

TEST_F(RealTreeScanTest, SplitEntryMakesTheEntrysDirectoryCurrent) {
  tree.MakeDirectory("site/img/small");
  tree.MakeDirectory("site/pages");
  struct Case {
    const char* entry;
    const char* dirName;  // as left by this entry or, when it has no directory part, kept
    const char* current;
  };
  const Case cases[] = {
      {"index.html", "", "C:\\site"},
      {"img/logo.gif", "C:\\site\\img", "C:\\site\\img"},
      {"img\\small/a.gif", "C:\\site\\img\\small", "C:\\site\\img\\small"},
      {"/top.gif", "C:\\site\\img\\small", "C:\\site"},
      {"../up.gif", "C:\\site\\..", "C:\\"},
      {"pages/", "C:\\site\\pages", "C:\\site\\pages"},
      {"IMG//Small/x", "C:\\site\\IMG//Small", "C:\\site\\img\\small"},
  };
  DocumentScan scan(*site, scanner);
  for (const auto& c : cases) {
    ASSERT_EQ(site->ChangeDirectory("C:\\site"), fs::FsError::None);
    EXPECT_TRUE(scan.SplitEntry("C:\\site", c.entry)) << c.entry;
    EXPECT_EQ(scan.Fields().dirName, c.dirName) << c.entry;
    EXPECT_EQ(site->CurrentDirectory(), c.current) << c.entry;
  }
  ASSERT_EQ(site->ChangeDirectory("C:\\site"), fs::FsError::None);
  EXPECT_FALSE(scan.SplitEntry("C:\\site", "nowhere/x.gif"));
  EXPECT_EQ(scan.Fields().dirName, "C:\\site\\nowhere");
  EXPECT_EQ(site->CurrentDirectory(), "C:\\site");
}

TEST_F(RealTreeScanTest, LetterCaseFindsTheFileButMakesAnotherEntry) {
  tree.WriteFile("site/index.html", "src=IMG/Logo.GIF src=img/logo.gif src=INDEX.html");
  tree.WriteFile("site/img/logo.gif", "1234");
  EXPECT_EQ(Run("index.html"),
            (Lines{"index.html :  48 bytes", "IMG/Logo.GIF :  4 bytes", "img/logo.gif :  4 bytes",
                   "INDEX.html :  48 bytes", "Processed:  4 files", "Absent:  0 files",
                   "Total:  4 files", "Total size:  104 bytes"}));
}

TEST_F(RealTreeScanTest, WhatTheSearchDoesNotFindOrTheScanCannotUse) {
  tree.WriteFile("site/index.html",
                 "src=img src=img/ src=.hidden.gif src=img/*.gif src=img/a?.gif src=ro.gif "
                 "src=pages/ src=C:/elsewhere.gif");
  tree.WriteFile("site/img/a1.gif", "src=never-read.gif");
  tree.WriteFile("site/.hidden.gif", "h");
  tree.WriteFile("site/ro.gif", "ro");
  tree.WriteFile("site/never-read.gif", "n");
  tree.MakeDirectory("site/pages");
  ASSERT_EQ(chmod(tree.HostPath("site/ro.gif").c_str(), 0444), 0);
  // A pattern is found by the search, but it names no one file to read or measure.
  EXPECT_EQ(
      Run("index.html"),
      (Lines{"index.html :  104 bytes", "img - absent", "img/ - absent", ".hidden.gif - absent",
             "img/*.gif - absent", "img/a?.gif - absent", "ro.gif :  2 bytes", "pages/ - absent",
             "C:/elsewhere.gif - absent", "Processed:  2 files", "Absent:  7 files",
             "Total:  9 files", "Total size:  106 bytes"}));
}

TEST_F(RealTreeScanTest, RootOfTheDriveAsScanDirectory) {
  tree.WriteFile("index.html", "src=img/a.gif src=/img/b.gif src=img\\c.gif");
  tree.WriteFile("img/a.gif", "a");
  tree.WriteFile("img/b.gif", "bb");
  tree.WriteFile("img/c.gif", "ccc");
  const auto root = testsupport::MakeFileSystem(tree);
  EXPECT_EQ(Run(*root, "C:\\", "index.html"),
            (Lines{"index.html :  42 bytes", "img/a.gif :  1 bytes", "/img/b.gif :  2 bytes",
                   "img\\c.gif :  3 bytes", "Processed:  4 files", "Absent:  0 files",
                   "Total:  4 files", "Total size:  48 bytes"}));
}

TEST_F(RealTreeScanTest, DirectoriesAndCyclesGiveEachTextOnce) {
  tree.WriteFile("site/index.html", "src=a.gif src=pages/a.html src=../site/a.gif");
  tree.WriteFile("site/a.gif", "a");
  tree.WriteFile("site/pages/a.html", "src=b.html src=a.html src=a.gif");
  tree.WriteFile("site/pages/b.html", "src=a.html src=b.html");
  tree.WriteFile("site/pages/a.gif", "pa");
  EXPECT_EQ(Run("index.html"),
            (Lines{"index.html :  44 bytes", "a.gif :  1 bytes", "pages/a.html :  31 bytes",
                   "../site/a.gif :  1 bytes", "pages/b.html :  21 bytes", "pages/a.gif :  2 bytes",
                   "Processed:  6 files", "Absent:  0 files", "Total:  6 files",
                   "Total size:  100 bytes"}));
}

TEST_F(RealTreeScanTest, LineFeedOnlyFileIsOneLine) {
  tree.WriteFile("site/index.html", "<img src=\"a.gif\">\n<img src=b.gif\nx>\n");
  tree.WriteFile("site/a.gif", "a");
  EXPECT_EQ(Run("index.html"),
            (Lines{"index.html :  36 bytes", "a.gif :  1 bytes", "b.gif\nx - absent",
                   "Processed:  2 files", "Absent:  1 files", "Total:  3 files",
                   "Total size:  37 bytes"}));
}

TEST_F(RealTreeScanTest, VanishedDocumentAndOtherLanguage) {
  EXPECT_EQ(Run("index.html", "Russian"),
            (Lines{"index.html - отсутствует", "Обработано:  0 файлов", "Отсутствует:  1 файлов",
                   "Всего:  1 файлов", "Общий размер:  0 байт"}));
  tree.WriteFile("site/index.html", "src=sub/x.gif src=gone.gif");
  tree.WriteFile("site/sub/x.gif", "xx");
  EXPECT_TRUE(Run("index.html", "Français").empty());
  EXPECT_EQ(FQnt, 2);
  EXPECT_EQ(FQntAbsent, 1);
  EXPECT_EQ(FLen, 28.0f);
  EXPECT_EQ(results.TopIndex(), 0);
}

TEST_F(RealTreeScanTest, ParentComponentsFillTheListToItsLastSlot) {
  tree.WriteFile("site/index.html", "src=pages/a.html");
  tree.WriteFile("site/pages/a.html", "src=../index.html");
  const Lines lines = Run("index.html");
  ASSERT_EQ(lines.size(), 1005u);
  std::string last = "pages/";
  for (int i = 0; i < 499; ++i) last += "../pages/";
  EXPECT_EQ(lines[999], last + "a.html :  17 bytes");
  EXPECT_EQ(Lines(lines.end() - 5, lines.end()),
            (Lines{"Processed:  1000 files", "Absent:  0 files", "Total:  1000 files",
                   "Total size:  16500 bytes", "List full, not followed:  1 references"}));
  EXPECT_EQ(results.TopIndex(), 980);
}

TEST_F(RealTreeScanTest, RefusedDirectoryAndVanishedFileAreAbsent) {
  tree.WriteFile("site/index.html", "src=img/logo.gif src=gone.gif src=ok.gif");
  tree.WriteFile("site/img/logo.gif", "src=from-img.gif");
  tree.WriteFile("site/logo.gif", "decoy");  // must not stand in for img/logo.gif
  tree.WriteFile("site/gone.gif", "src=from-gone.gif");
  tree.WriteFile("site/ok.gif", "ok");
  testsupport::FaultyFileSystem faulty(*site);
  faulty.Refuse("C:\\site\\img");
  faulty.VanishAfterFind("C:\\site\\gone.gif");
  EXPECT_EQ(Run(faulty, "C:\\site", "index.html"),
            (Lines{"index.html :  40 bytes", "img/logo.gif - absent", "gone.gif - absent",
                   "ok.gif :  2 bytes", "Processed:  2 files", "Absent:  2 files",
                   "Total:  4 files", "Total size:  42 bytes"}));
  for (const std::string& call : faulty.calls()) {
    EXPECT_FALSE(call.ends_with(" logo.gif")) << call;  // opened or measured in the wrong place
  }
}

// Resolving an entry costs in proportion to its length, and entries can be 32 KB long: each
// is looked up once, by the walk; the report measures from what the walk found.
TEST_F(RealTreeScanTest, EntriesAreLookedUpOnceByTheWalkAndNotAgainByTheReport) {
  tree.WriteFile("site/index.html",
                 "src=pages/a.html src=gone.gif src=pages/../pages/../pages/b.gif src=no/c.gif");
  tree.WriteFile("site/pages/a.html", "src=../gone.gif");
  tree.WriteFile("site/pages/b.gif", "bb");
  testsupport::FaultyFileSystem faulty(*site);
  EXPECT_EQ(Run(faulty, "C:\\site", "index.html"),
            (Lines{"index.html :  76 bytes", "pages/a.html :  15 bytes", "gone.gif - absent",
                   "pages/../pages/../pages/b.gif :  2 bytes", "no/c.gif - absent",
                   "pages/../gone.gif - absent", "Processed:  3 files", "Absent:  3 files",
                   "Total:  6 files", "Total size:  93 bytes"}));
  const auto count = [&](const std::string& call) {
    return std::count(faulty.calls().begin(), faulty.calls().end(), call);
  };
  const struct {
    std::string call;
    long times;
  } expected[] = {
      {"FindFile index.html", 1},
      {"FindFile pages/a.html", 1},
      {"FindFile pages/../pages/../pages/b.gif", 1},
      {"ChangeDirectory C:\\site\\pages/../pages/../pages", 1},
      {"FileLength b.gif", 1},
      {"FindFile gone.gif", 1},
      {"FindFile no/c.gif", 1},
      {"FindFile pages/../gone.gif", 1},
  };
  for (const auto& e : expected) EXPECT_EQ(count(e.call), e.times) << e.call;
}

// A list that records the code page that each line's name was written in.
class CodePageResultList final : public ResultList {
 public:
  void Clear() override { lines.clear(); }
  void AddItem(std::string line) override { lines.push_back(std::move(line)); }
  void AddLegacyItem(std::string line, std::string_view codePage) override {
    lines.push_back(std::string(codePage) + ": " + line);
  }
  int ListCount() const override { return static_cast<int>(lines.size()); }
  void SetTopIndex(int) override {}
  Lines lines;
};

// Pages written in an 8-bit code page reference files whose names a copy to Linux turned
// into UTF-8: the bytes are read in the charset that the page declares, else in the
// interface language's code page, and the report keeps the bytes as the page holds them.
TEST_F(RealTreeScanTest, EightBitNamesAreReadInTheDocumentsCodePage) {
  struct Case {
    std::string document;  // the bytes of index.html
    std::string onDisk;    // UTF-8 name of the referenced file
    std::string lang;
    std::string line;  // the report line of the reference, as the list records it
  };
  const std::string photo1251 = "\xf4\xee\xf2\xee.jpg";  // "фото.jpg" in windows-1251
  const Case cases[] = {
      {"<img src=" + photo1251 + ">", "фото.jpg", "Russian",
       "windows-1251: " + photo1251 + " :  3 байт"},
      {"<img src=" + photo1251 + ">", "фото.jpg", "English",
       "windows-1252: " + photo1251 + " - absent"},
      {"<meta charset=\"windows-1251\"><img src=" + photo1251 + ">", "фото.jpg", "English",
       "windows-1251: " + photo1251 + " :  3 bytes"},
      {"<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=koi8-r\">"
       "<img src=\xc6\xcf\xd4\xcf.JPG>",
       "фото.jpg", "English", "koi8-r: \xc6\xcf\xd4\xcf.JPG :  3 bytes"},
      // A Latin-1 page with its folder "forsøk": ISO-8859-1 is read as windows-1252.
      {"<meta charset=iso-8859-1><img src=fors\xf8k/Bilde.gif>", "forsøk/bilde.gif", "Russian",
       "windows-1252: fors\xf8k/Bilde.gif :  3 байт"},
      // A charset of more than one byte a character leaves the interface's code page.
      {"<meta charset=utf-8><img src=fors\xf8k/bilde.gif>", "forsøk/bilde.gif", "English",
       "windows-1252: fors\xf8k/bilde.gif :  3 bytes"},
      // Bytes that name a file as they stand are used as they stand.
      {"<img src=caf\xe9.gif>", "caf\xe9.gif", "Russian", "windows-1251: caf\xe9.gif :  3 байт"},
  };
  for (const Case& c : cases) {
    testsupport::TempTree cpTree;
    cpTree.WriteFile("site/index.html", c.document);
    cpTree.WriteFile("site/" + c.onDisk, "JPG");
    const auto fileSystem = testsupport::MakeFileSystem(cpTree, "site");
    DocumentScan scan(*fileSystem, scanner);
    CodePageResultList list;
    scan.ScanSize("C:\\site", c.lang, "index.html", list);
    ASSERT_GE(list.lines.size(), 2u) << c.line;
    EXPECT_EQ(list.lines[1], c.line);
  }
}

TEST_F(RealTreeScanTest, ReferencesInADecodedFileKeepTheirEntrysBytes) {
  tree.WriteFile("site/index.html", "<meta charset=windows-1251><img src=\xf4\xee\xf2\xee/p.html>");
  tree.WriteFile("site/фото/p.html", "<img src=a.gif>");
  tree.WriteFile("site/фото/a.gif", "GIF");
  const Lines lines = Run("index.html");
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[2], "\xf4\xee\xf2\xee/a.gif :  3 bytes");
}

}  // namespace
}  // namespace pagetally::scan
