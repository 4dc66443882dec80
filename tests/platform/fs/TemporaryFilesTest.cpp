// SPDX-License-Identifier: MIT
// Temporaries that a killed replacement left behind are removed by a later one.

#include "platform/fs/TemporaryFiles.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/fs/LinuxFileSystem.h"
#include "tests/support/TempTree.h"

namespace pagetally::fs {
namespace {

using testsupport::MakeFileSystem;
using testsupport::TempTree;

// The id of a process that has ended and been reaped.
pid_t EndedProcess() {
  // The child leaves through _exit, which skips exit handlers and stdio flushing, so the test
  // program's buffered output is not written twice.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  // Reaping matters: until it is waited for, an ended child stays a zombie and its id still counts
  // as an existing process.
  waitpid(child, nullptr, 0);
  return child;
}

std::vector<std::string> Names(const std::string& directory) {
  std::vector<std::string> names;
  DIR* dir = opendir(directory.c_str());
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  // readdir returns entries in no particular order, so they are sorted for comparison.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(TemporaryFilesTest, WriterOfATemporaryName) {
  const std::string_view name = "!DorivazuzOze.txt";
  // The name gains a leading dot, then ".tmp" and the three numbers joined by dashes, the process
  // id first.
  EXPECT_EQ(TemporaryNameFor(name, 4242, 0, 77), ".!DorivazuzOze.txt.tmp4242-0-77");
  // A writer of 0 means that the entry is not a temporary of this name.
  struct Case {
    const char* entry;
    pid_t writer;
  };
  // Only a complete match yields the id: "4242-0-77" gives 4242, but a missing last number, a
  // trailing "x", a process id of 0 or a different letter case in the name gives 0.
  for (const Case c :
       {Case{".!DorivazuzOze.txt.tmp4242-0-77", 4242},
        Case{".!DorivazuzOze.txt.tmp1-12-4294967295", 1}, Case{".!DorivazuzOze.txt.tmp4242-0-", 0},
        Case{".!DorivazuzOze.txt.tmp4242-0-77x", 0}, Case{".!DorivazuzOze.txt.tmp-4242-0-77", 0},
        Case{".!DorivazuzOze.txt.tmp0-0-77", 0}, Case{".!DorivazuzOze.txt.tmp4242", 0},
        Case{".!dorivazuzoze.txt.tmp4242-0-77", 0}, Case{".other.txt.tmp4242-0-77", 0},
        Case{"!DorivazuzOze.txt", 0}}) {
    EXPECT_EQ(TemporaryWriter(name, c.entry), c.writer) << c.entry;
  }
}

TEST(TemporaryFilesTest, AReplacementRemovesTheTemporariesOfEndedWriters) {
  TempTree tree;
  tree.WriteFile("app/!DorivazuzOze.txt", "old");
  const std::string ended = std::to_string(EndedProcess());
  // The parent of the test process is still running, so a file under its id counts as being
  // written.
  const std::string living = std::to_string(getppid());
  const std::string abandoned = ".!DorivazuzOze.txt.tmp" + ended + "-0-1";
  const std::string ownedByAnother = ".!DorivazuzOze.txt.tmp" + ended + "-0-2";
  const std::string aDirectory = ".!DorivazuzOze.txt.tmp" + ended + "-0-3";
  const std::string aLink = ".!DorivazuzOze.txt.tmp" + ended + "-0-4";
  const std::string beingWritten = ".!DorivazuzOze.txt.tmp" + living + "-0-5";
  const std::string otherFile = ".other.txt.tmp" + ended + "-0-6";
  const std::string unlike = ".!DorivazuzOze.txt.tmp" + ended + "-x";
  // These five are regular files; the directory and the link are made separately below, under
  // names that fit the pattern just as well.
  for (const std::string& name : {abandoned, ownedByAnother, beingWritten, otherFile, unlike}) {
    tree.WriteFile("app/" + name, "part");
  }
  // Only root can give a file away; for anyone else the case is another's file anyway.
  if (geteuid() == 0) {
    ASSERT_EQ(chown(tree.HostPath("app/" + ownedByAnother).c_str(), 65534, 65534), 0);
  } else {
    ASSERT_EQ(rename(tree.HostPath("app/" + ownedByAnother).c_str(),
                     tree.HostPath("app/" + ownedByAnother + "x").c_str()), 0);
  }
  tree.MakeDirectory("app/" + aDirectory);
  ASSERT_EQ(symlink("!DorivazuzOze.txt", tree.HostPath("app/" + aLink).c_str()), 0);

  const auto fs = MakeFileSystem(tree, "app");
  // The replacement itself triggers the cleanup; the test makes no separate call for it.
  ASSERT_EQ(fs->ReplaceFile("!DorivazuzOze.txt", "new"), FsError::None);
  // Everything but the abandoned file is expected to stay, including entries that carry the ended
  // writer's id but are a directory, a link or another file's temporary.
  std::vector<std::string> kept = {"!DorivazuzOze.txt", ownedByAnother, aDirectory, aLink,
                                   beingWritten,        otherFile,      unlike};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(Names(tree.HostPath("app")), kept);
}

}  // namespace
}  // namespace pagetally::fs
