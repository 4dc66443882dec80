// SPDX-License-Identifier: MIT
// The file search (FindFile) and the file list (ListFiles) over temporary trees: which
// entries count as files, letter case, wildcards.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/fs/LinuxFileSystem.h"
#include "platform/fs/LookupSession.h"
#include "tests/support/TempTree.h"

namespace pagetally::fs {
namespace {

using testsupport::MakeFileSystem;
using testsupport::TempTree;

// Marks a file with Samba's attribute; false when the file system keeps no user xattrs.
bool SetDosAttrib(const std::string& path, std::string_view value) {
  if (setxattr(path.c_str(), "user.DOSATTRIB", value.data(), value.size(), 0) == 0) return true;
  if (errno == ENOTSUP) return false;
  ADD_FAILURE() << "setxattr " << path << ": " << errno;
  return false;
}

class FileSearchTest : public ::testing::Test {
 protected:
  FileSearchTest() {
    tree.WriteFile("site/index.html", "<img src=a.gif>");
    tree.WriteFile("site/a.gif", "GIF");
    tree.WriteFile("site/Readme", "");
    tree.WriteFile("site/notes.txt.bak", "");
    tree.WriteFile("site/img/logo.gif", "");
    tree.WriteFile("site/.htaccess", "");
    tree.WriteFile("site/фото.jpg", "");
    tree.WriteFile("top.gif", "");
    tree.MakeDirectory("site/pages.html");
    fs = MakeFileSystem(tree, "site");
  }

  bool Found(std::string_view name) {
    const FsResult<bool> found = fs->FindFile(name);
    EXPECT_EQ(found.error, FsError::None) << name;
    return found.value;
  }

  TempTree tree;
  std::unique_ptr<LinuxFileSystem> fs;
};

TEST_F(FileSearchTest, NamesAndPatternsTable) {
  struct Case {
    const char* name;
    bool found;
  };
  const Case cases[] = {
      {"index.html", true},
      {"INDEX.HTML", true},
      {"Фото.JPG", true},
      {"img/logo.gif", true},
      {"IMG\\LOGO.GIF", true},
      {"img\\\\logo.gif", true},
      {"./img/../a.gif", true},
      {"../site/a.gif", true},
      {"/top.gif", true},  // leading separator: root of the current drive
      {"\\site\\a.gif", true},
      {"c:a.gif", true},  // relative to C:'s current directory
      {"C:\\top.gif", true},
      {"top.gif", false},
      {"missing.gif", false},
      {"missing/a.gif", false},
      {"index.html/x", false},  // a file used as a directory
      {"img", false},           // a directory is not a file
      {"pages.html", false},
      {"img/", false},
      {"a.gif/", false},
      {".htaccess", false},  // dot names are hidden
      {"*", true},
      {"*.gif", true},
      {"*.GIF", true},
      {"?.gif", true},
      {"??.gif", false},
      {"*.htm", false},
      {"*.bak", true},
      {"*.", true},  // Readme has no dot
      {"*.*", true},
      {"*.jpg", true},
      {"????.jpg", true},  // four Cyrillic letters, eight bytes
      {"*.html", true},    // index.html; the directory pages.html does not count
      {"pages.*", false},
      {"*.htaccess", false},    // a pattern does not reveal dot names
      {"im?/logo.gif", false},  // a wildcard in a directory component finds nothing
      {"*/logo.gif", false},
      {"", false},
      {"\\", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Found(c.name), c.found) << c.name;
}

TEST_F(FileSearchTest, ListFilesShowsWhatTheSearchFinds) {
  EXPECT_EQ(
      fs->ListFiles("", "*.*").value,
      (std::vector<std::string>{"a.gif", "index.html", "notes.txt.bak", "Readme", "фото.jpg"}));
  EXPECT_EQ(fs->ListFiles("C:\\SITE", "*.HTML").value, (std::vector<std::string>{"index.html"}));
  EXPECT_EQ(fs->ListFiles("", "*.").value, (std::vector<std::string>{"Readme"}));
  EXPECT_EQ(fs->ListFiles("", "INDEX.html").value, (std::vector<std::string>{"index.html"}));
  EXPECT_EQ(fs->ListFiles("", "*.none").value, (std::vector<std::string>{}));
  EXPECT_EQ(fs->ListFiles("missing", "*.*").error, FsError::NotFound);
  EXPECT_EQ(fs->ListFiles("", "img/*").error, FsError::InvalidName);
}

TEST_F(FileSearchTest, ListDirectoriesSortedWithoutCaseAndWithoutDotNames) {
  tree.MakeDirectory("site/Beta");
  tree.MakeDirectory("site/alpha");
  tree.MakeDirectory("site/.git");
  tree.MakeDirectory("site/Яблоко");
  tree.MakeDirectory("site/архив");
  EXPECT_EQ(fs->ListDirectories("").value,
            (std::vector<std::string>{"alpha", "Beta", "img", "pages.html", "архив", "Яблоко"}));
  EXPECT_EQ(fs->ListDirectories("index.html").error, FsError::NotADirectory);
}

TEST_F(FileSearchTest, ExactSpellingWinsThenFirstInByteOrder) {
  tree.WriteFile("site/case/Photo.gif", "12");
  tree.WriteFile("site/case/PHOTO.gif", "1");
  tree.WriteFile("site/case/photo.gif", "123");
  tree.WriteFile("site/case/ФОТО.txt", "1");
  tree.WriteFile("site/case/Фото.txt", "12");
  // The exact name wins over names that only fold alike.
  EXPECT_EQ(fs->FileLength("case/photo.gif").value, 3u);
  EXPECT_EQ(fs->FileLength("case/Photo.gif").value, 2u);
  // Otherwise the first in byte order: "PHOTO" < "Photo" < "photo", "ФОТО" < "Фото".
  EXPECT_EQ(fs->FileLength("case/pHoTo.GIF").value, 1u);
  EXPECT_EQ(fs->FileLength("case/фото.txt").value, 1u);
  EXPECT_EQ(fs->ToHostPath("CASE\\photO.gif").value, tree.HostPath("site/case/PHOTO.gif"));
  EXPECT_EQ(fs->ListFiles("case", "*.gif").value,
            (std::vector<std::string>{"PHOTO.gif", "Photo.gif", "photo.gif"}));
}

TEST_F(FileSearchTest, InvalidUtf8NamesDoNotCrashAndMatchTheirBytes) {
  tree.WriteFile("site/bad\xff.gif", "");
  EXPECT_TRUE(Found("bad\xff.gif"));
  // The bytes that are not UTF-8 match only themselves; the letters around them ignore case.
  EXPECT_TRUE(Found("BAD\xff.GIF"));
  EXPECT_TRUE(Found("bad?.gif"));
  EXPECT_FALSE(Found("bad\xfe.gif"));
}

TEST_F(FileSearchTest, HiddenAndSystemAttributesHideFiles) {
  struct Case {
    const char* name;
    std::string attribute;
    bool found;
  };
  const Case cases[] = {
      {"hidden.gif", "0x2", false},
      {"system.gif", "0x4", false},
      {"archive.gif", "0x20", true},
      {"readonly.gif", "0x1", true},
      {"hiddenarchive.gif", "0x22", false},
      {"binary.gif", std::string("0x26\0\x04\0\x04\0\0\0\0\0", 13), false},
      {"binaryplain.gif", std::string("0x20\0\x04\0\x04\0\0\0\0\0", 13), true},
      {"garbage.gif", "hidden", true},
  };
  for (const Case& c : cases) {
    tree.WriteFile(std::string("site/attr/") + c.name, "x");
    if (!SetDosAttrib(tree.HostPath(std::string("site/attr/") + c.name), c.attribute)) {
      GTEST_SKIP() << "no user extended attributes here";
    }
  }
  for (const Case& c : cases) {
    EXPECT_EQ(Found(std::string("attr/") + c.name), c.found) << c.name;
  }
  // The look at a listed file (a site's page) reads the attribute apart from the search's
  // remembered verdicts: both agree, before and after each other and in a session.
  for (const Case& c : cases) {
    EXPECT_EQ(fs->IsListedFileShown("attr", c.name), c.found) << c.name;
    const LookupSession session(*fs);
    EXPECT_EQ(fs->IsListedFileShown("attr", c.name), c.found) << c.name;
    EXPECT_EQ(Found(std::string("attr/") + c.name), c.found) << c.name;
  }
  EXPECT_FALSE(Found("attr/hidden.*"));
  EXPECT_EQ(
      fs->ListFiles("attr", "*.gif").value,
      (std::vector<std::string>{"archive.gif", "binaryplain.gif", "garbage.gif", "readonly.gif"}));
  // Directories marked hidden are left out of the directory list too.
  tree.MakeDirectory("site/attr/secret");
  ASSERT_TRUE(SetDosAttrib(tree.HostPath("site/attr/secret"), "0x12"));
  tree.MakeDirectory("site/attr/open");
  EXPECT_EQ(fs->ListDirectories("attr").value, (std::vector<std::string>{"open"}));
}

TEST_F(FileSearchTest, ReadOnlyFileIsFound) {
  tree.WriteFile("site/locked.gif", "x");
  ASSERT_EQ(chmod(tree.HostPath("site/locked.gif").c_str(), 0444), 0);
  EXPECT_TRUE(Found("locked.gif"));
  EXPECT_TRUE(Found("LOCKED.*"));
}

TEST_F(FileSearchTest, FifosLinksAndLoopsAreNotFiles) {
  ASSERT_EQ(mkfifo(tree.HostPath("site/pipe.gif").c_str(), 0644), 0);
  ASSERT_EQ(symlink("a.gif", tree.HostPath("site/link.gif").c_str()), 0);
  ASSERT_EQ(symlink("img", tree.HostPath("site/dirlink").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", tree.HostPath("site/dangling.gif").c_str()), 0);
  ASSERT_EQ(symlink("loop2.gif", tree.HostPath("site/loop1.gif").c_str()), 0);
  ASSERT_EQ(symlink("loop1.gif", tree.HostPath("site/loop2.gif").c_str()), 0);
  EXPECT_FALSE(Found("pipe.gif"));
  EXPECT_TRUE(Found("link.gif"));  // a link to a file is that file
  EXPECT_FALSE(Found("dirlink"));
  EXPECT_TRUE(Found("dirlink/logo.gif"));
  EXPECT_FALSE(Found("dangling.gif"));
  EXPECT_FALSE(Found("loop1.gif"));
  EXPECT_EQ(fs->ListFiles("", "*.gif").value, (std::vector<std::string>{"a.gif", "link.gif"}));
}

TEST_F(FileSearchTest, AMarkGivenOrTakenAfterALookCountsAtTheNextLook) {
  // Whether a file is hidden is remembered for the file as it was; marking it makes it
  // another file to remember, a moment after a look or long after.
  tree.WriteFile("site/marked.gif", "GIF");
  for (const bool settled : {true, false}) {
    if (settled) std::this_thread::sleep_for(std::chrono::milliseconds(80));
    EXPECT_TRUE(Found("marked.gif")) << settled;
    if (!SetDosAttrib(tree.HostPath("site/marked.gif"), "0x2")) return;
    EXPECT_FALSE(Found("marked.gif")) << settled;
    EXPECT_FALSE(fs->IsListedFileShown("", "marked.gif")) << settled;
    if (settled) std::this_thread::sleep_for(std::chrono::milliseconds(80));
    EXPECT_FALSE(Found("marked.gif")) << settled;
    ASSERT_TRUE(SetDosAttrib(tree.HostPath("site/marked.gif"), "0x20"));
    EXPECT_TRUE(fs->IsListedFileShown("", "marked.gif")) << settled;
    EXPECT_TRUE(Found("marked.gif")) << settled;
  }
}

}  // namespace
}  // namespace pagetally::fs
