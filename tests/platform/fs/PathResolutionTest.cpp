// SPDX-License-Identifier: MIT
// Drives, current directories and path mapping of LinuxFileSystem over temporary trees.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/fs/LinuxFileSystem.h"
#include "platform/fs/LookupSession.h"
#include "tests/support/TempTree.h"

namespace pagetally::fs {
namespace {

using testsupport::MakeFileSystem;
using testsupport::TempTree;

// Checks how drive-letter paths resolve to directories and files on temporary trees, and how host
// paths translate back. Each test starts from a fresh fixture with C: on one tree and D: on
// another, so what one test changes does not reach the next. Most tests ask from the start
// directory C:\Web\Site and then read the state back through CurrentDrive and CurrentDirectory.
// The session tests repeat their questions in two rounds under one LookupSession, so an answer
// kept from the first round must agree with a newly resolved one.
class PathResolutionTest : public ::testing::Test {
 protected:
  // The trees are filled before the file system is made over them, so that the start directory
  // Web/Site already exists by then.
  PathResolutionTest() {
    c.MakeDirectory("Web/Site/img");
    c.MakeDirectory("Web/Other");
    // Cyrillic names with capital initials let the tests check letter case beyond ASCII.
    c.MakeDirectory("Фото/Лето");
    c.WriteFile("Web/Site/index.html", "x");
    d.MakeDirectory("Data/Sub");
    fs = MakeFileSystem(c, "Web/Site", {{&d, "USBSTICK"}});
  }

  TempTree c;
  TempTree d;
  // Declared after both trees, so it is destroyed first and does not outlive the directories it
  // works on.
  std::unique_ptr<LinuxFileSystem> fs;
};

TEST_F(PathResolutionTest, StartDirectorySelectsDriveAndDirectory) {
  EXPECT_EQ(fs->CurrentDrive(), 'c');
  EXPECT_EQ(fs->CurrentDirectory(), "C:\\Web\\Site");
  // D: has not been visited yet, so its directory is the root. The drive letter is accepted in
  // either case.
  EXPECT_EQ(fs->CurrentDirectory('d'), "D:\\");
  EXPECT_EQ(fs->CurrentDirectory('D'), "D:\\");
  // A letter without a drive gives an empty string, which no real drive can give, since even a
  // root reads as "D:\".
  EXPECT_EQ(fs->CurrentDirectory('q'), "");
  ASSERT_EQ(fs->Drives().size(), 2u);
  EXPECT_EQ(fs->Drives()[0].letter, 'c');
  EXPECT_EQ(fs->Drives()[0].label, "");
  EXPECT_EQ(fs->Drives()[1].letter, 'd');
  EXPECT_EQ(fs->Drives()[1].label, "USBSTICK");
}

TEST_F(PathResolutionTest, StartOnSecondDrive) {
  // The start directory is a host path. It lies below the second root, so D: becomes the current
  // drive and C: stays at its root.
  LinuxFileSystem onD({{c.root(), ""}, {d.root(), "X"}}, d.HostPath("Data/Sub"));
  EXPECT_EQ(onD.CurrentDrive(), 'd');
  EXPECT_EQ(onD.CurrentDirectory(), "D:\\Data\\Sub");
  EXPECT_EQ(onD.CurrentDirectory('c'), "C:\\");
  // /proc lies below none of the drives given here, so the start falls back to the root of C:.
  LinuxFileSystem nowhere({{c.root(), ""}}, "/proc");
  EXPECT_EQ(nowhere.CurrentDirectory(), "C:\\");
}

// One row of the table. The error field is compared only when full is null; a row with a full path
// expects FsError::None.
struct DirectoryCase {
  const char* path;
  const char* full;  // nullptr: an error is expected
  FsError error;
};

TEST_F(PathResolutionTest, FullDirectoryPathTable) {
  const DirectoryCase cases[] = {
      {"img", "C:\\Web\\Site\\img", FsError::None},
      {"IMG", "C:\\Web\\Site\\img", FsError::None},
      {".", "C:\\Web\\Site", FsError::None},
      {"..", "C:\\Web", FsError::None},
      {"..\\..\\..\\..", "C:\\", FsError::None},
      {"../Other/./../Site//img/", "C:\\Web\\Site\\img", FsError::None},
      {"\\", "C:\\", FsError::None},
      {"/web\\SITE", "C:\\Web\\Site", FsError::None},
      {"c:\\\\web\\\\site", "C:\\Web\\Site", FsError::None},
      {"C:", "C:\\Web\\Site", FsError::None},
      {"c:img", "C:\\Web\\Site\\img", FsError::None},
      {"\\фото\\ЛЕТО", "C:\\Фото\\Лето", FsError::None},
      {"d:", "D:\\", FsError::None},
      {"d:data\\sub", "D:\\Data\\Sub", FsError::None},
      {"D:/DATA/../data", "D:\\Data", FsError::None},
      {"missing", nullptr, FsError::NotFound},
      {"index.html", nullptr, FsError::NotADirectory},
      {"index.html\\img", nullptr, FsError::NotADirectory},
      {"im*", nullptr, FsError::InvalidName},
      {"q:\\", nullptr, FsError::NotFound},
  };
  for (const DirectoryCase& row : cases) {
    const FsResult<std::string> full = fs->FullDirectoryPath(row.path);
    if (row.full != nullptr) {
      EXPECT_EQ(full.error, FsError::None) << row.path;
      EXPECT_EQ(full.value, row.full) << row.path;
    } else {
      EXPECT_EQ(full.error, row.error) << row.path;
    }
  }
  // The explicit length of 5 keeps the NUL byte in the text. Without it the view would end at
  // "img", which exists, and the call would succeed.
  EXPECT_EQ(fs->FullDirectoryPath(std::string_view("img\0x", 5)).error, FsError::InvalidName);
}

TEST_F(PathResolutionTest, ChangeDirectoryMovesOnlyThatDrivesDirectory) {
  // Naming D: in the path moves the directory of D: while C: remains the current drive. Switching
  // drives takes ChangeDrive.
  EXPECT_EQ(fs->ChangeDirectory("d:\\data\\SUB"), FsError::None);
  EXPECT_EQ(fs->CurrentDrive(), 'c');
  EXPECT_EQ(fs->CurrentDirectory(), "C:\\Web\\Site");
  EXPECT_EQ(fs->CurrentDirectory('d'), "D:\\Data\\Sub");

  // The text may carry a label after the letter. The switch finds D: in the directory that was set
  // while C: was current.
  EXPECT_EQ(fs->ChangeDrive("d: [USBSTICK]"), FsError::None);
  EXPECT_EQ(fs->CurrentDrive(), 'd');
  EXPECT_EQ(fs->CurrentDirectory(), "D:\\Data\\Sub");
  // A relative name now resolves against D:'s directory, "C:" against C:'s.
  EXPECT_EQ(fs->FullDirectoryPath("..").value, "D:\\Data");
  EXPECT_EQ(fs->FullDirectoryPath("c:img").value, "C:\\Web\\Site\\img");
  // A lone separator is the root of the current drive, which is D: by now.
  EXPECT_EQ(fs->FullDirectoryPath("\\").value, "D:\\");
}

TEST_F(PathResolutionTest, FailedChangesLeaveStateAlone) {
  EXPECT_EQ(fs->ChangeDirectory("nowhere"), FsError::NotFound);
  // A file that exists is told apart from a name that does not: NotADirectory here, NotFound
  // above.
  EXPECT_EQ(fs->ChangeDirectory("index.html"), FsError::NotADirectory);
  EXPECT_EQ(fs->CurrentDirectory(), "C:\\Web\\Site");
  EXPECT_EQ(fs->ChangeDrive("q:"), FsError::NotFound);
  // Empty text names no drive and is an invalid name, while "q:" is well formed but has no drive
  // behind it.
  EXPECT_EQ(fs->ChangeDrive(""), FsError::InvalidName);
  EXPECT_EQ(fs->CurrentDrive(), 'c');
}

TEST_F(PathResolutionTest, ChangeDirectoryStoresOnDiskSpelling) {
  // The case typed is the reverse of the disk's in several letters, so storing the text as given
  // would show in the next check.
  ASSERT_EQ(fs->ChangeDirectory("\\ФОТО\\лето"), FsError::None);
  EXPECT_EQ(fs->CurrentDirectory(), "C:\\Фото\\Лето");
  ASSERT_EQ(fs->ChangeDirectory("C:\\"), FsError::None);
  // The root keeps its trailing backslash, unlike deeper directories such as C:\Web\Site.
  EXPECT_EQ(fs->CurrentDirectory(), "C:\\");
}

TEST_F(PathResolutionTest, ChangesInsideALookupSessionAreTheSameEachTime) {
  // A scan changes into the same directories again and again; the second time must land
  // where the first did, on the disk's spelling and on the drive named.
  const LookupSession session(*fs);
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(fs->ChangeDirectory("C:\\Web\\Site\\img"), FsError::None);
    EXPECT_EQ(fs->CurrentDirectory(), "C:\\Web\\Site\\img") << round;
    EXPECT_EQ(fs->ChangeDirectory("\\web\\SITE\\IMG"), FsError::None);
    EXPECT_EQ(fs->CurrentDirectory(), "C:\\Web\\Site\\img") << round;
    EXPECT_EQ(fs->ChangeDirectory(".."), FsError::None);
    EXPECT_EQ(fs->CurrentDirectory(), "C:\\Web\\Site") << round;
    // The refused change must leave C: in Site, which the last check of the round confirms.
    EXPECT_EQ(fs->ChangeDirectory("index.html"), FsError::NotADirectory);
    // This moves D: but leaves C: current. The second round depends on that, because
    // "\web\SITE\IMG" names no drive.
    EXPECT_EQ(fs->ChangeDirectory("d:\\Data\\Sub"), FsError::None);
    EXPECT_EQ(fs->CurrentDirectory('d'), "D:\\Data\\Sub") << round;
    EXPECT_EQ(fs->CurrentDirectory(), "C:\\Web\\Site") << round;
  }
}

TEST_F(PathResolutionTest, ASessionResolvesEveryTextAsWithoutOne) {
  // A session keys its answers by the path that the text names from the current directory;
  // each text must land where it lands outside a session, from every start, every time.
  // Long texts are resolved from where an earlier one that begins the same way stopped:
  // a climb, one more step of it, its folder, one that climbs past the root.
  std::string climb;
  // From C:\Web\Site each "img\..\" returns to where it began, so 60 of them make 420 characters
  // that lead nowhere new.
  for (int i = 0; i < 60; ++i) climb += "img\\..\\";
  std::string pastRoot;
  // A hundred climbs exceed the depth of every start, so each of these texts reaches the root
  // before it descends.
  for (int i = 0; i < 100; ++i) pastRoot += "..\\";
  const std::string longTexts[] = {
      climb + "index.html",
      climb + "img\\..\\index.html",
      climb + "img\\",
      "\\Web\\Site\\" + climb + "img",
      "c:" + climb + "..\\Other",
      pastRoot + "Web\\Site\\INDEX.HTML",
      pastRoot + "Web\\Other\\..\\Site",
  };
  // The first seven are views into longTexts, which has to stay alive and unchanged while they are
  // used.
  const std::string_view texts[] = {
      longTexts[0],
      longTexts[1],
      longTexts[2],
      longTexts[3],
      longTexts[4],
      longTexts[5],
      longTexts[6],
      "img",
      "..",
      "..\\..\\..\\..",
      "../Other/./../Site//img/",
      "\\",
      "/web\\SITE",
      "c:\\\\web\\\\site",
      "C:",
      "c:img",
      "c:..\\Other",
      "d:",
      "d:data\\sub",
      "D:/DATA/../data",
      "D:\\..\\..\\Data",
      "C:\\Web\\Site\\..\\..\\Web\\Other",
      "C:\\Web\\Other\\",
      "missing",
      "index.html",
      "im*",
      "q:\\",
      "C:\\..\\Web",
      "..\\Site\\INDEX.HTML",
      "c:..\\..\\web\\site\\index.html",
      "\\img",
      "/Other",
  };
  const std::string_view starts[] = {"C:\\Web\\Site", "C:\\Web\\Other", "C:\\"};
  // Resets both drives before each question. Without the step to D:\, an earlier change to
  // "d:data\sub" would still be in force, and "d:" would answer D:\Data\Sub instead of D:\.
  const auto startAt = [&](std::string_view start) {
    return fs->ChangeDirectory("D:\\") == FsError::None &&
           fs->ChangeDirectory(start) == FsError::None;
  };
  // The directory answer keeps its error as well as its value; of FindFile only the value is kept.
  struct Answer {
    FsResult<std::string> directory;
    bool file;
  };
  // Filled before the session opens, by start and then by text. The loops below must nest in the
  // same order, because they pair answers by position.
  std::vector<Answer> unsessioned;
  for (const std::string_view start : starts) {
    for (const std::string_view text : texts) {
      EXPECT_TRUE(startAt(start));
      unsessioned.push_back({fs->FullDirectoryPath(text), fs->FindFile(text).value});
    }
  }
  // One session for all of them, so that two questions sharing a key would show.
  const LookupSession session(*fs);
  for (int round = 0; round < 2; ++round) {
    // Restarts in each round, so both rounds are held against the same recorded answers.
    std::size_t i = 0;
    for (const std::string_view start : starts) {
      for (const std::string_view text : texts) {
        const Answer& expected = unsessioned[i++];
        ASSERT_TRUE(startAt(start));
        // Asked before the change of directory below, which would move the point that a relative
        // text starts from.
        EXPECT_EQ(fs->FindFile(text).value, expected.file) << start << " " << text << " " << round;
        const FsError changed = fs->ChangeDirectory(text);
        EXPECT_EQ(changed, expected.directory.error) << start << " " << text << " " << round;
        const std::string& where = expected.directory.value;
        if (changed == FsError::None) {
          // The text may have moved D: while C: stays current, so the directory is read from the
          // drive that the expected path names.
          EXPECT_EQ(fs->CurrentDirectory(DriveLetterPrefix(where)), where)
              << start << " " << text << " " << round;
        }
      }
    }
  }
}

TEST_F(PathResolutionTest, AnswersInsideALookupSessionFollowTheCurrentDirectory) {
  // A session keeps what it answered by the text asked: the same relative text from
  // another directory, or from another current directory of the drive it names, is
  // another question.
  c.WriteFile("Web/Site/img/a.gif", "1");
  // Each a.gif has its own length, from 1 to 4 bytes, so a length tells which file was reached.
  c.WriteFile("Web/Other/a.gif", "22");
  d.WriteFile("Data/a.gif", "333");
  d.WriteFile("Data/Sub/a.gif", "4444");
  const LookupSession session(*fs);
  for (int round = 0; round < 2; ++round) {
    const struct {
      std::string_view directory;
      std::string_view name;
      std::uint64_t length;
    } cases[] = {
        {"C:\\Web\\Site\\img", "a.gif", 1},
        {"C:\\Web\\Other", "a.gif", 2},
        {"C:\\Web\\Other", "..\\Site\\img\\a.gif", 1},
        {"D:\\Data", "d:a.gif", 3},
        {"D:\\Data\\Sub", "d:a.gif", 4},
        {"D:\\Data\\Sub", "d:..\\a.gif", 3},
    };
    for (const auto& one : cases) {
      // For the D: rows this leaves C: current, which is why their names carry "d:".
      ASSERT_EQ(fs->ChangeDirectory(one.directory), FsError::None) << one.directory;
      EXPECT_TRUE(fs->FindFile(one.name).value) << one.directory << " " << one.name;
      EXPECT_EQ(fs->FileLength(one.name).value, one.length) << one.directory << " " << one.name;
      // The next line dereferences this result, so the test stops here if the session holds
      // nothing for the name.
      ASSERT_TRUE(fs->SeenInSession(one.name));
      EXPECT_EQ(fs->SeenInSession(one.name)->identity.size, one.length) << one.name;
    }
  }
  // What this file system writes itself is seen at once.
  ASSERT_EQ(fs->ChangeDirectory("C:\\Web\\Other"), FsError::None);
  // Asking first puts a miss on record in the session; the write that follows must not be hidden
  // by it.
  EXPECT_FALSE(fs->FindFile("new.txt").value);
  ASSERT_EQ(fs->ReplaceFile("C:\\Web\\Other\\new.txt", "abc"), FsError::None);
  EXPECT_TRUE(fs->FindFile("new.txt").value);
  EXPECT_EQ(fs->FileLength("new.txt").value, 3u);
}

TEST_F(PathResolutionTest, VanishedDriveHasNoMedium) {
  // Held by pointer so that the tree can be destroyed while the file system over it lives on.
  auto gone = std::make_unique<TempTree>();
  LinuxFileSystem withGone({{c.root(), ""}, {gone->root(), "GONE"}}, c.root());
  const std::string goneRoot = gone->root();
  gone.reset();
  // The letter is still configured, so the error is NoMedium and not the NotFound of an unknown
  // letter. The current drive does not move.
  EXPECT_EQ(withGone.ChangeDrive("d"), FsError::NoMedium);
  EXPECT_EQ(withGone.CurrentDrive(), 'c');
  EXPECT_EQ(withGone.FindFile("d:\\x").error, FsError::NoMedium);
  EXPECT_EQ(withGone.ChangeDirectory("d:\\"), FsError::NoMedium);
  // A drive that must be a mounted volume has no medium when its directory is just a
  // directory.
  LinuxFileSystem unmounted({{c.root(), ""}, {d.root(), "USB", true}}, c.root());
  // The directory of D: does exist here; what it lacks is a mount, which the third field of its
  // drive entry demands.
  EXPECT_EQ(unmounted.ChangeDrive("d"), FsError::NoMedium);
  EXPECT_EQ(unmounted.FindFile("d:\\x").error, FsError::NoMedium);
  // /proc is a mount point on every Linux system.
  LinuxFileSystem mounted({{c.root(), ""}, {"/proc", "PROC", true}}, c.root());
  EXPECT_EQ(mounted.ChangeDrive("d"), FsError::None);
  EXPECT_EQ(mounted.CurrentDirectory(), "D:\\");
}

TEST_F(PathResolutionTest, DrivePathsAndHostPaths) {
  EXPECT_EQ(fs->ToDrivePath(c.HostPath("Web/Site")).value, "C:\\Web\\Site");
  EXPECT_EQ(fs->ToDrivePath(c.root()).value, "C:\\");
  // No x.txt exists in the tree: the translation does not need the file to be there.
  EXPECT_EQ(fs->ToDrivePath(d.HostPath("Data/x.txt")).value, "D:\\Data\\x.txt");
  // An absolute path below no drive is NotFound, while a relative one is an invalid name.
  EXPECT_EQ(fs->ToDrivePath("/proc/self").error, FsError::NotFound);
  EXPECT_EQ(fs->ToDrivePath("relative").error, FsError::InvalidName);
  // Spellings that need parsing, and a sibling whose name starts like the drive's root.
  EXPECT_EQ(fs->ToDrivePath(c.root() + "//Web/./Site/").value, "C:\\Web\\Site");
  EXPECT_EQ(fs->ToDrivePath(c.root() + "/Web/Other/../Site").value, "C:\\Web\\Site");
  EXPECT_EQ(fs->ToDrivePath(c.root() + "/Web/").value, "C:\\Web");
  // Here the root's text is followed by "x", so it matches as a prefix but not as a whole
  // component.
  EXPECT_EQ(fs->ToDrivePath(c.root() + "x/Web").error, FsError::NotFound);
  // Linux allows a backslash within a name, but in a drive path it would read as a separator.
  EXPECT_EQ(fs->ToDrivePath(c.root() + "/We\\b").error, FsError::InvalidName);
  EXPECT_EQ(fs->ToDrivePath(d.root()).value, "D:\\");

  EXPECT_EQ(fs->ToHostPath("C:\\web\\site").value, c.HostPath("Web/Site"));
  // Relative to C:\Web\Site, and given back in the disk's spelling.
  EXPECT_EQ(fs->ToHostPath("index.HTML").value, c.HostPath("Web/Site/index.html"));
  // What does not exist yet keeps the spelling given, below the part that does.
  EXPECT_EQ(fs->ToHostPath("d:\\DATA\\New\\f.txt").value, d.HostPath("Data/New/f.txt"));
  EXPECT_EQ(fs->ToHostPath("C:\\").value, c.root());
}

TEST(ForThisHostTest, RootIsCAndStartIsTheWorkingDirectory) {
  const auto host = LinuxFileSystem::ForThisHost();
  ASSERT_FALSE(host->Drives().empty());
  EXPECT_EQ(host->Drives()[0].letter, 'c');
  EXPECT_EQ(host->ToHostPath("C:\\").value, "/");
  EXPECT_EQ(host->ToDrivePath("/").value, "C:\\");
  // With a null buffer and size 0, glibc allocates the string itself, so it is released with free
  // below.
  char* cwd = getcwd(nullptr, 0);
  ASSERT_NE(cwd, nullptr);
  EXPECT_EQ(host->ToDrivePath(cwd).value, host->CurrentDirectory());
  free(cwd);
}

}  // namespace
}  // namespace pagetally::fs
