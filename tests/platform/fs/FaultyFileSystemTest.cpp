// SPDX-License-Identifier: MIT
// The fault-injecting wrapper that other tests use must fail exactly what it was told to
// and forward everything else.

#include "tests/support/FaultyFileSystem.h"

#include <gtest/gtest.h>

#include "tests/support/TempTree.h"

namespace pagetally::testsupport {
namespace {

using fs::FsError;

// Drive C: is the first tree with \site as its current directory, and D: is the second, labelled
// USB. Tests wrap inner in a FaultyFileSystem of their own, so faults set in one do not reach the
// next. The sizes written here, such as 5 bytes for index.html, are the lengths expected below.
class FaultyFileSystemTest : public ::testing::Test {
 protected:
  FaultyFileSystemTest() {
    tree.WriteFile("site/index.html", "12345");
    tree.WriteFile("site/secret/inner.gif", "1");
    tree.WriteFile("site/locked.gif", "12");
    other.WriteFile("data.txt", "abc");
    inner = MakeFileSystem(tree, "site", {{&other, "USB"}});
  }

  // Members are destroyed in reverse order, so inner goes before the trees it was built on; keep
  // it last.
  TempTree tree;
  TempTree other;
  std::unique_ptr<fs::LinuxFileSystem> inner;
};

TEST_F(FaultyFileSystemTest, RefusedNamesAndEverythingBelowThem) {
  FaultyFileSystem faulty(*inner);
  // One fault is given as a bare name and one as a full path, both in the wrong letter case;
  // relative and rooted names must run into them alike.
  faulty.Refuse("SECRET");
  faulty.Refuse("C:\\site\\Locked.GIF");

  EXPECT_EQ(faulty.ChangeDirectory("secret"), FsError::AccessDenied);
  EXPECT_EQ(faulty.FindFile("secret\\inner.gif").error, FsError::AccessDenied);
  EXPECT_EQ(faulty.ListFiles("secret", "*.*").error, FsError::AccessDenied);
  EXPECT_EQ(faulty.FindFile("locked.gif").error, FsError::AccessDenied);
  EXPECT_EQ(faulty.FileLength("\\site\\LOCKED.gif").error, FsError::AccessDenied);
  EXPECT_EQ(faulty.OpenForReading("locked.gif").error, FsError::AccessDenied);
  EXPECT_FALSE(faulty.IsWritableDirectory("secret"));

  // Everything else passes through.
  EXPECT_EQ(faulty.FileLength("index.html").value, 5u);
  EXPECT_TRUE(faulty.FindFile("*.html").value);
  // A refused directory cannot be entered or listed, but its parent still shows its name.
  EXPECT_EQ(faulty.ListDirectories("").value, (std::vector<std::string>{"secret"}));
  EXPECT_EQ(faulty.ChangeDirectory("\\"), FsError::None);
  EXPECT_EQ(faulty.CurrentDirectory(), "C:\\");
  EXPECT_EQ(faulty.FindFile("site\\secretive.gif").value, false);
}

// Plays a file deleted between the search and its use: the search still says yes, while length and
// opening report NotFound.
TEST_F(FaultyFileSystemTest, VanishedFileIsFoundButCannotBeUsed) {
  FaultyFileSystem faulty(*inner);
  faulty.VanishAfterFind("index.html");
  EXPECT_TRUE(faulty.FindFile("INDEX.html").value);
  EXPECT_EQ(faulty.FileLength("index.html").error, FsError::NotFound);
  EXPECT_EQ(faulty.OpenForReading("C:\\site\\index.html").error, FsError::NotFound);
  EXPECT_EQ(faulty.FileLength("locked.gif").value, 2u);
}

TEST_F(FaultyFileSystemTest, RemovedDriveHasNoMedium) {
  FaultyFileSystem faulty(*inner);
  // Shows that D: answers at first, so the errors below come from the removal.
  ASSERT_TRUE(faulty.FindFile("d:\\data.txt").value);
  faulty.RemoveDrive('D');
  // The letter stays in the list, as with an emptied card reader; only its medium is gone.
  EXPECT_EQ(faulty.Drives().size(), 2u);
  EXPECT_EQ(faulty.ChangeDrive("d: [USB]"), FsError::NoMedium);
  EXPECT_EQ(faulty.CurrentDrive(), 'c');
  EXPECT_EQ(faulty.FindFile("d:\\data.txt").error, FsError::NoMedium);
  EXPECT_EQ(faulty.ListDirectories("D:\\").error, FsError::NoMedium);
  EXPECT_EQ(faulty.FileLength("index.html").value, 5u);
}

TEST_F(FaultyFileSystemTest, FailedReplaceLeavesOldFile) {
  FaultyFileSystem faulty(*inner);
  faulty.FailReplace();
  EXPECT_EQ(faulty.ReplaceFile("index.html", "new"), FsError::IoError);
  // Asked of inner, past the wrapper, to see what is really on disk: 5 bytes of the old text, and
  // 3 once "new" is written.
  EXPECT_EQ(inner->FileLength("index.html").value, 5u);
  faulty.FailReplace(false);
  EXPECT_EQ(faulty.ReplaceFile("index.html", "new"), FsError::None);
  EXPECT_EQ(inner->FileLength("index.html").value, 3u);
}

TEST_F(FaultyFileSystemTest, RecordsTheCallsThatNameFiles) {
  FaultyFileSystem faulty(*inner);
  // Only the record of the calls matters here, not their answers.
  (void)faulty.FindFile("a.gif");
  (void)faulty.FileLength("index.html");
  (void)faulty.OpenForReading("index.html");
  // Calls are recorded in order with the name as given, even for a.gif, which does not exist.
  EXPECT_EQ(faulty.calls(), (std::vector<std::string>{"FindFile a.gif", "FileLength index.html",
                                                      "OpenForReading index.html"}));
}

}  // namespace
}  // namespace pagetally::testsupport
