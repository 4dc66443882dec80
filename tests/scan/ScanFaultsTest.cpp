// SPDX-License-Identifier: MIT
// The document scan on real trees holding what a web directory should not: entries that
// are no ordinary files (a FIFO that would block a reader, a link to a device that never
// ends, a loop of links), a sparse file of 3 GiB, binary documents, a reference of a
// megabyte. The scan reads with the streaming scanner, as the window and pagetally-report
// do, must end, and must leave the scan directory current.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "scan/DocumentScan.h"
#include "scan/StreamingReferenceScanner.h"
#include "scan/VectorResultList.h"
#include "tests/support/TempTree.h"

namespace pagetally::scan {
namespace {

using Lines = std::vector<std::string>;
using namespace std::string_literals;  // NUL bytes inside the documents

class ScanFaultsTest : public ::testing::Test {
 protected:
  ScanFaultsTest() { tree.MakeDirectory("site"); }

  Lines Run(const std::string& document) {
    const auto fs = testsupport::MakeFileSystem(tree, "site");
    DocumentScan scan(*fs, scanner);
    VectorResultList results;
    // A scan that blocks on a FIFO or reads a device for ever would hang the test; the
    // alarm ends the program instead, which fails it.
    alarm(60);
    scan.ScanSize("C:\\site", "English", document, results);
    alarm(0);
    EXPECT_EQ(fs->CurrentDirectory(), "C:\\site");
    EXPECT_EQ(scan.Fields().FQnt + scan.Fields().FQntAbsent, scan.Fields().iSrc);
    return results.Lines();
  }

  testsupport::TempTree tree;
  StreamingReferenceScanner scanner;
};

TEST_F(ScanFaultsTest, WhatIsNoOrdinaryFileIsAbsentAndNeverOpened) {
  tree.WriteFile("site/index.html",
                 "src=img src=pipe.gif src=zero.gif src=null.gif src=loop1.gif src=dangling.gif "
                 "src=dirlink src=dirlink/a.gif src=b.gif");
  tree.WriteFile("site/img/a.gif", "a");
  tree.WriteFile("site/b.gif", "bb");
  ASSERT_EQ(mkfifo(tree.HostPath("site/pipe.gif").c_str(), 0644), 0);  // no writer
  ASSERT_EQ(symlink("/dev/zero", tree.HostPath("site/zero.gif").c_str()), 0);
  ASSERT_EQ(symlink("/dev/null", tree.HostPath("site/null.gif").c_str()), 0);
  ASSERT_EQ(symlink("loop2.gif", tree.HostPath("site/loop1.gif").c_str()), 0);
  ASSERT_EQ(symlink("loop1.gif", tree.HostPath("site/loop2.gif").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", tree.HostPath("site/dangling.gif").c_str()), 0);
  ASSERT_EQ(symlink("img", tree.HostPath("site/dirlink").c_str()), 0);
  EXPECT_EQ(
      Run("index.html"),
      (Lines{"index.html :  117 bytes", "img - absent", "pipe.gif - absent", "zero.gif - absent",
             "null.gif - absent", "loop1.gif - absent", "dangling.gif - absent", "dirlink - absent",
             "dirlink/a.gif :  1 bytes", "b.gif :  2 bytes", "Processed:  3 files",
             "Absent:  7 files", "Total:  10 files", "Total size:  120 bytes"}));
  // The chosen document itself may be one of them when it changed after the listing.
  EXPECT_EQ(Run("zero.gif").front(), "zero.gif - absent");
  EXPECT_EQ(Run("pipe.gif").front(), "pipe.gif - absent");
}

TEST_F(ScanFaultsTest, ThreeGibibyteSparseFileCountsItsWholeLength) {
  // 3 GiB plus the 128-byte document is 3221225600, exactly half way between two floats
  // (256 apart here): the total goes to the even one, 3221225472, and its text is
  // 3.221225E+09; a double total would read 3.221226E+09, a 32-bit length a negative size.
  tree.WriteFile("site/index.html", "src=big.bin" + std::string(117, ' '));
  tree.WriteFile("site/big.bin");
  ASSERT_EQ(truncate(tree.HostPath("site/big.bin").c_str(), off_t{3} << 30), 0);
  EXPECT_EQ(Run("index.html"),
            (Lines{"index.html :  128 bytes", "big.bin :  3221225472 bytes", "Processed:  2 files",
                   "Absent:  0 files", "Total:  2 files", "Total size:  3.221225E+09 bytes"}));
}

TEST_F(ScanFaultsTest, BinaryDocumentsWithNulBytesAndInvalidUtf8) {
  // References are bytes: a NUL inside one makes a name that no file can have; bytes that
  // are not UTF-8 name the file of exactly those bytes.
  tree.WriteFile("site/index.bin",
                 "\x00\x01GIF89a src=\xff\xfe.gif src=a\x00z.gif\r\x00"
                 "BACKGROUND=\xc3\x28.gif>src=\xe2\x82\r\n\x00src=\"\"\x00"s);
  tree.WriteFile("site/\xff\xfe.gif", "\x00src=b.gif \x00"s);
  tree.WriteFile("site/\xc3\x28.gif", "");
  tree.WriteFile("site/b.gif", "b");
  EXPECT_EQ(Run("index.bin"),
            (Lines{"index.bin :  67 bytes", "\xff\xfe.gif :  12 bytes", "a\x00z.gif - absent"s,
                   "\xc3\x28.gif :  0 bytes", "\xe2\x82 - absent", " - absent", "b.gif :  1 bytes",
                   "Processed:  4 files", "Absent:  3 files", "Total:  7 files",
                   "Total size:  80 bytes"}));
}

TEST_F(ScanFaultsTest, MegabyteReferenceIsWholeAndAbsent) {
  const std::string reference(1 << 20, 'a');
  tree.WriteFile("site/index.html", "src=\"" + reference + "\" src=b.gif");
  tree.WriteFile("site/b.gif", "bb");
  const Lines lines = Run("index.html");
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[1], reference + " - absent");
  EXPECT_EQ(lines[2], "b.gif :  2 bytes");
  EXPECT_EQ(lines[4], "Absent:  1 files");
}

TEST_F(ScanFaultsTest, ClimbingEntriesEndAtTheLongestName) {
  // Each step adds the 360-byte directory part of the reference to the last entry, and the
  // entries still lead to pages/a.html. Walked on, 1000 of them would grow to 360 KB each
  // (and a longer reference to gigabytes in all); the first one longer than any path names
  // no file, is absent and is not walked, so the climb ends there, with that entry whole.
  std::string reference;
  for (int i = 0; i < 40; ++i) reference += "../pages/";
  tree.WriteFile("site/index.html", "src=pages/a.html");
  tree.WriteFile("site/pages/a.html", "src=" + reference + "a.html");
  const auto fs = testsupport::MakeFileSystem(tree, "site");
  DocumentScan scan(*fs, scanner);
  VectorResultList results;
  scan.ScanSize("C:\\site", "English", "index.html", results);
  EXPECT_EQ(fs->CurrentDirectory(), "C:\\site");
  // From the third on, entry k is 372 + 360 (k - 3) bytes long: the 93rd is 32772.
  ASSERT_EQ(scan.Fields().iSrc, 93);
  EXPECT_EQ(scan.Fields().srcList[92].size(), 32412u);
  EXPECT_EQ(scan.Fields().srcList[93],
            scan.Fields().srcList[92].substr(0, scan.Fields().srcList[92].size() - 6) + reference +
                "a.html");
  EXPECT_EQ(scan.Fields().srcList[93].size(), 32772u);
  const Lines& lines = results.Lines();
  EXPECT_EQ(lines[91], scan.Fields().srcList[92] + " :  370 bytes");
  EXPECT_EQ(lines[92], scan.Fields().srcList[93] + " - absent");
  EXPECT_EQ(Lines(lines.end() - 4, lines.end()),
            (Lines{"Processed:  92 files", "Absent:  1 files", "Total:  93 files",
                   "Total size:  33686 bytes"}));
}

}  // namespace
}  // namespace pagetally::scan
