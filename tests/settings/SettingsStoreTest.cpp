// SPDX-License-Identifier: MIT
#include "settings/SettingsStore.h"

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/FaultyFileSystem.h"
#include "tests/support/TempTree.h"

namespace pagetally::settings {
namespace {

using testsupport::FaultyFileSystem;
using testsupport::MakeFileSystem;
using testsupport::TempTree;

// C: is a temporary tree holding the application directory "app" and the home "home".
class SettingsStoreTest : public ::testing::Test {
 protected:
  // fs_ is built over the tree and faulty_ wraps it, so a refusal set on faulty_ leaves fs_ itself
  // working. The home starts without a .config directory, which means that a store in the per-user
  // place has to create the directories on the way.
  SettingsStoreTest() : fs_(MakeFileSystem(tree_, "work")), faulty_(*fs_) {
    tree_.MakeDirectory("app");
    tree_.MakeDirectory("work");
    tree_.MakeDirectory("home");
  }

  // Reads in binary mode so that CR LF is compared byte for byte. A file that cannot be opened
  // gives an empty string, so a test for absence needs HostFileExists instead.
  std::string ReadHostFile(std::string_view relative) const {
    std::ifstream in(tree_.HostPath(relative), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  // Tests by opening the file for reading, past the file system under test.
  bool HostFileExists(std::string_view relative) const {
    return std::ifstream(tree_.HostPath(relative)).good();
  }

  // The order of these members matters: fs_ is built from tree_ and faulty_ from fs_, and they are
  // destroyed in reverse, so the tree outlives both.
  TempTree tree_;
  std::unique_ptr<fs::LinuxFileSystem> fs_;
  FaultyFileSystem faulty_;
  // The application directory comes first and the per-user directory second;
  // applicationDirectoryIsSystem keeps its default unless a test sets it on a copy.
  const SettingsLocation location_{"C:\\app", "C:\\home\\.config\\pagetally"};
  const Settings defaults_{"English", "html", "C:\\work", "C:\\"};
};

// The drive passed in, X:\ignored, must not reach the file: the fourth line is C:\, the drive of
// C:\work.
TEST_F(SettingsStoreTest, WritesFourCrLfLinesIntoTheApplicationDirectory) {
  const StoreResult result =
      StoreSettings(*fs_, location_, {"Russian", "htm", "C:\\work", "X:\\ignored"});
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.path, "C:\\app\\!DorivazuzOze.txt");
  EXPECT_EQ(ReadHostFile("app/!DorivazuzOze.txt"), "Russian\r\nhtm\r\nC:\\work\r\nC:\\\r\n");
  EXPECT_FALSE(HostFileExists("home/.config/pagetally/!DorivazuzOze.txt"));
}

TEST_F(SettingsStoreTest, WhatOneClosingWritesTheNextStartUpReads) {
  // The trailing blank and the empty extension would be lost if loading trimmed values or took an
  // empty line for a missing one.
  const Settings stored{"Russian ", "", "C:\\work", "C:\\"};
  ASSERT_TRUE(StoreSettings(*fs_, location_, stored).ok());
  EXPECT_EQ(LoadSettings(*fs_, location_, defaults_), stored);
}

TEST_F(SettingsStoreTest, MissingFileGivesTheDefaults) {
  EXPECT_EQ(LoadSettings(*fs_, location_, defaults_), defaults_);
}

TEST_F(SettingsStoreTest, ShortFileKeepsTheDefaultsForTheMissingLines) {
  // The second line has no line end and still counts. The directory and the drive are missing and
  // come from the defaults.
  tree_.WriteFile("app/!DorivazuzOze.txt", "Russian\r\nhtm");
  EXPECT_EQ(LoadSettings(*fs_, location_, defaults_),
            (Settings{"Russian", "htm", "C:\\work", "C:\\"}));
}

// Loading stops after the fourth line, so storing what was loaded drops the line "more" from the
// file.
TEST_F(SettingsStoreTest, LongerFileIsReadAsFourAndWrittenAsFour) {
  tree_.WriteFile("app/!DorivazuzOze.txt", "English\r\nhtml\r\nC:\\work\r\nC:\\\r\nmore\r\n");
  const Settings loaded = LoadSettings(*fs_, location_, defaults_);
  ASSERT_TRUE(StoreSettings(*fs_, location_, loaded).ok());
  EXPECT_EQ(ReadHostFile("app/!DorivazuzOze.txt"), "English\r\nhtml\r\nC:\\work\r\nC:\\\r\n");
}

TEST_F(SettingsStoreTest, UnwritableApplicationDirectoryUsesThePerUserPlace) {
  faulty_.Refuse("C:\\app");
  const Settings stored{"Russian", "htm", "C:\\work", "C:\\"};
  const StoreResult result = StoreSettings(faulty_, location_, stored);
  ASSERT_TRUE(result.ok()) << fs::Describe(result.error);
  EXPECT_EQ(result.path, "C:\\home\\.config\\pagetally\\!DorivazuzOze.txt");
  EXPECT_EQ(ReadHostFile("home/.config/pagetally/!DorivazuzOze.txt"),
            "Russian\r\nhtm\r\nC:\\work\r\nC:\\\r\n");
  // Loading goes through the same refusing file system, so it has to find the file in the per-user
  // place without help from the application directory.
  EXPECT_EQ(LoadSettings(faulty_, location_, defaults_), stored);
}

// With both places refused, the result names the per-user file, the last place tried, and no
// half-made .config directory stays behind.
TEST_F(SettingsStoreTest, PerUserPlaceThatCannotBeMadeIsAFailedStore) {
  faulty_.Refuse("C:\\app");
  faulty_.Refuse("C:\\home");
  const StoreResult result = StoreSettings(faulty_, location_, defaults_);
  EXPECT_EQ(result.error, fs::FsError::AccessDenied);
  EXPECT_EQ(result.path, "C:\\home\\.config\\pagetally\\!DorivazuzOze.txt");
  EXPECT_FALSE(std::filesystem::exists(tree_.HostPath("home/.config")));
}

// Nothing is refused here: a write to the application directory would succeed. The flag alone
// sends the new file to the per-user place.
TEST_F(SettingsStoreTest, SystemApplicationDirectoryGetsNoNewFileEvenWhenWritable) {
  SettingsLocation installed = location_;
  installed.applicationDirectoryIsSystem = true;
  const StoreResult result = StoreSettings(*fs_, installed, {"Russian", "htm", "C:\\work", "C:\\"});
  ASSERT_TRUE(result.ok()) << fs::Describe(result.error);
  EXPECT_EQ(result.path, "C:\\home\\.config\\pagetally\\!DorivazuzOze.txt");
  EXPECT_FALSE(HostFileExists("app/!DorivazuzOze.txt"));
}

TEST_F(SettingsStoreTest, FileBesideAProgramThatCannotWriteThereIsReadUntilTheUserHasOne) {
  // Before, such a file stayed the place, every closing failed to replace it, and every
  // change of the session was lost.
  SettingsLocation installed = location_;
  installed.applicationDirectoryIsSystem = true;
  tree_.WriteFile("app/!DorivazuzOze.txt", "Russian\r\nhtm\r\nC:\\work\r\nC:\\\r\n");
  // The user has no file yet, so the one beside the program supplies the settings.
  const Settings shipped = LoadSettings(*fs_, installed, defaults_);
  EXPECT_EQ(shipped, (Settings{"Russian", "htm", "C:\\work", "C:\\"}));

  const Settings changed{"English", "php", "C:\\", "C:\\"};
  const StoreResult result = StoreSettings(*fs_, installed, changed);
  ASSERT_TRUE(result.ok()) << fs::Describe(result.error);
  EXPECT_EQ(result.path, "C:\\home\\.config\\pagetally\\!DorivazuzOze.txt");
  // Now both files exist and the per-user one wins. The file beside the program keeps its old
  // contents, as the next check shows.
  EXPECT_EQ(LoadSettings(*fs_, installed, defaults_), changed);
  EXPECT_EQ(ReadHostFile("app/!DorivazuzOze.txt"), "Russian\r\nhtm\r\nC:\\work\r\nC:\\\r\n");
}

// The match is on whole path components, so /usrx/bin is not taken to lie below /usr. The
// directory itself counts as well as what is below it.
TEST(IsSystemDirectory, InstalledTreesOnly) {
  EXPECT_TRUE(IsSystemDirectory("/usr/bin"));
  EXPECT_TRUE(IsSystemDirectory("/usr"));
  EXPECT_TRUE(IsSystemDirectory("/bin"));
  EXPECT_TRUE(IsSystemDirectory("/usr/local/bin"));
  EXPECT_FALSE(IsSystemDirectory("/usrx/bin"));
  EXPECT_FALSE(IsSystemDirectory("/home/user/pagetally/build/bin"));
  EXPECT_FALSE(IsSystemDirectory("/opt/pagetally"));
}

// Without the system flag the order is the opposite of the installed case: when both files exist,
// the one in the application directory is read.
TEST_F(SettingsStoreTest, ExistingFileInTheApplicationDirectoryStaysThePlace) {
  tree_.WriteFile("app/!DorivazuzOze.txt", "Russian\r\n");
  tree_.WriteFile("home/.config/pagetally/!DorivazuzOze.txt", "English\r\n");
  EXPECT_EQ(LoadSettings(*fs_, location_, defaults_).lang, "Russian");
}

// The new contents must not touch the old file before the replacing step succeeds. When that step
// fails, the previous bytes are still there in full, and the result names the file that could not
// be replaced.
TEST_F(SettingsStoreTest, FailedWriteLeavesThePreviousFileWhole) {
  const std::string previous = "Russian\r\nhtm\r\nC:\\work\r\nC:\\\r\n";
  tree_.WriteFile("app/!DorivazuzOze.txt", previous);
  faulty_.FailReplace();
  const StoreResult result = StoreSettings(faulty_, location_, {"English", "x", "C:\\", "C:\\"});
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.path, "C:\\app\\!DorivazuzOze.txt");
  EXPECT_EQ(ReadHostFile("app/!DorivazuzOze.txt"), previous);
}

// A small tmpfs mounted over a directory of the tree for one test; needs the right to mount.
class ScopedTmpfs {
 public:
  // The mount hides what the directory held until it is removed. A refused mount is only recorded,
  // so the test must ask mounted() before it relies on the limits.
  ScopedTmpfs(const std::string& hostDirectory, const char* options, unsigned long flags)
      : directory_(hostDirectory) {
    mounted_ = mount("tmpfs", directory_.c_str(), "tmpfs", flags, options) == 0;
  }
  ~ScopedTmpfs() {
    // Unmounts only what this object mounted. MNT_DETACH takes the mount out of the tree at once
    // even if something still has a file open in it, so the temporary tree can be cleaned up
    // afterwards.
    if (mounted_) umount2(directory_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }

 private:
  std::string directory_;
  bool mounted_ = false;
};

TEST_F(SettingsStoreTest, FailuresNameTheirCauseAndTheHostPath) {
  SettingsLocation installed = location_;
  installed.applicationDirectoryIsSystem = true;  // the per-user place, made on demand
  const Settings settings{"Russian", "htm", "C:\\work", "C:\\"};
  const std::string userFile = tree_.HostPath("home/.config/pagetally/!DorivazuzOze.txt");

  // A file where the per-user directory must be made.
  tree_.WriteFile("home/.config", "not a directory");
  StoreResult result = StoreSettings(*fs_, installed, settings);
  EXPECT_EQ(result.hostPath, userFile);
  EXPECT_EQ(StoreFailureMessage(result),
            "could not write the settings file " + userFile + ": not a directory");
  ASSERT_EQ(unlink(tree_.HostPath("home/.config").c_str()), 0);

  {
    // The mounted home is empty and read-only, so creating .config already fails. The mount ends
    // with this block, before the next one writes into the real home.
    const ScopedTmpfs readOnly(tree_.HostPath("home"), "size=64k", MS_RDONLY);
    // Skipping here leaves the check above in force, since that one needs no mount.
    if (!readOnly.mounted()) GTEST_SKIP() << "no right to mount a file system";
    result = StoreSettings(*fs_, installed, settings);
    EXPECT_EQ(StoreFailureMessage(result),
              "could not write the settings file " + userFile + ": read-only file system");
  }
  {
    // One page, which a first file fills: the settings file gets no block, and the per-user
    // place cannot be made either.
    const ScopedTmpfs full(tree_.HostPath("app"), "size=4k", 0);
    // The earlier mount succeeded, so the right to mount is there, and a failure now is a real
    // error rather than a reason to skip.
    ASSERT_TRUE(full.mounted());
    tree_.WriteFile("app/filler", std::string(4096, 'f'));
    tree_.WriteFile("home/.config", "not a directory");
    // Both places fail, for different reasons. The message must give the first cause, the full
    // disk at the application file, and not the "not a directory" of the per-user place.
    result = StoreSettings(*fs_, location_, settings);
    const std::string appFile = tree_.HostPath("app/!DorivazuzOze.txt");
    EXPECT_EQ(StoreFailureMessage(result),
              "could not write the settings file " + appFile + ": no space left on the device");
  }
}

// A full disk beside the program sends the settings to the per-user place instead of
// losing them, and the next start-up reads them there.
TEST_F(SettingsStoreTest, AFullDiskBesideTheProgramSendsTheSettingsToThePerUserPlace) {
  // Two pages: the old settings file takes one, a filler the other.
  const ScopedTmpfs full(tree_.HostPath("app"), "size=8k", 0);
  if (!full.mounted()) GTEST_SKIP() << "no right to mount a file system";
  tree_.WriteFile("app/!DorivazuzOze.txt", "English\r\nhtml\r\nC:\\\r\nC:\\\r\n");
  // The filler takes the second and last page, so a new file written beside the old one gets no
  // block, while the old file is still readable.
  tree_.WriteFile("app/filler", std::string(4096, 'f'));
  const Settings settings{"Russian", "htm", "C:\\work", "C:\\"};
  const StoreResult result = StoreSettings(*fs_, location_, settings);
  ASSERT_TRUE(result.ok()) << StoreFailureMessage(result);
  EXPECT_EQ(result.path, "C:\\home\\.config\\pagetally\\!DorivazuzOze.txt");
  EXPECT_EQ(ReadHostFile("home/.config/pagetally/!DorivazuzOze.txt"),
            "Russian\r\nhtm\r\nC:\\work\r\nC:\\\r\n");
  // The old file has to go: a file in the application directory is read before the per-user one,
  // so it would bring back English at the next start-up. Removing it needs no free space.
  EXPECT_FALSE(HostFileExists("app/!DorivazuzOze.txt"));
  EXPECT_EQ(LoadSettings(*fs_, location_, defaults_), settings);
}

// The first argument counts only if it is an absolute path; null, empty and relative values fall
// back to .config below the home. With neither value there is no per-user directory, and the
// result is empty.
TEST(UserConfigDirectory, FollowsXdgConfigHome) {
  EXPECT_EQ(UserConfigDirectory("/x/conf", "/home/u"), "/x/conf/pagetally");
  EXPECT_EQ(UserConfigDirectory(nullptr, "/home/u"), "/home/u/.config/pagetally");
  EXPECT_EQ(UserConfigDirectory("", "/home/u"), "/home/u/.config/pagetally");
  EXPECT_EQ(UserConfigDirectory("relative", "/home/u"), "/home/u/.config/pagetally");
  EXPECT_EQ(UserConfigDirectory(nullptr, nullptr), "");
}

}  // namespace
}  // namespace pagetally::settings
