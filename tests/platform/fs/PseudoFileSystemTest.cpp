// SPDX-License-Identifier: MIT
// Files of pseudo file systems are never opened: they are views of the kernel, and reading
// some of them has effects (/proc/kmsg) or takes minutes (/proc/self/pagemap).

#include "platform/fs/PseudoFileSystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/fs/LinuxFileSystem.h"
#include "platform/fs/LookupSession.h"
#include "tests/support/TempTree.h"

namespace pagetally::fs {
namespace {

using testsupport::MakeFileSystem;
using testsupport::TempTree;

bool Exists(const char* path) {
  struct stat info;
  return stat(path, &info) == 0;
}

TEST(PseudoFileSystemTest, OrdinaryFilesOfTheKernelsViewsAreNeverOpened) {
  TempTree tree;
  tree.WriteFile("site/index.html", "x");
  // Links from a site into the kernel's views, as "../../../proc/kmsg" reaches them from a
  // document three levels below the root. Each target is an ordinary file by its mode.
  const char* const targets[] = {"/proc/self/status", "/proc/version",
                                 "/sys/devices/system/cpu/online", "/sys/fs/cgroup/cpu/cpu.shares"};
  int linked = 0;
  for (const char* target : targets) {
    if (!Exists(target)) continue;
    const std::string name = "site/view" + std::to_string(linked++);
    ASSERT_EQ(symlink(target, tree.HostPath(name).c_str()), 0);
  }
  ASSERT_GE(linked, 3) << "proc and sysfs are mounted on every Linux system";
  const auto fs = MakeFileSystem(tree, "site");
  for (int i = 0; i < linked; ++i) {
    const std::string name = "view" + std::to_string(i);
    EXPECT_EQ(fs->FindFile(name).value, true) << name;  // found, as a device is
    EXPECT_EQ(fs->OpenForReading(name).error, FsError::PseudoFile) << name;
  }
  EXPECT_TRUE(fs->OpenForReading("index.html").ok());
  // A scan keeps its verdicts by device: an ordinary file opened first, and a view opened
  // twice, leave every verdict as it was.
  const LookupSession session(*fs);
  for (int round = 0; round < 2; ++round) {
    EXPECT_TRUE(fs->OpenForReading("index.html").ok()) << round;
    for (int i = 0; i < linked; ++i) {
      const std::string name = "view" + std::to_string(i);
      EXPECT_EQ(fs->OpenForReading(name).error, FsError::PseudoFile) << name << ' ' << round;
    }
  }
}

TEST(PseudoFileSystemTest, TmpfsIsOrdinaryAndDevtmpfsIsNot) {
  // Both report the statfs type of tmpfs; only devtmpfs is refused.
  char shm[] = "/dev/shm/pagetally-XXXXXX";
  const int fd = mkstemp(shm);
  if (fd < 0) GTEST_SKIP() << "no /dev/shm";
  close(fd);
  EXPECT_FALSE(IsOnPseudoFileSystem(std::string(shm)));
  unlink(shm);
  EXPECT_TRUE(IsOnPseudoFileSystem(std::string("/proc/self/status")));
  EXPECT_FALSE(IsOnPseudoFileSystem(std::string("/")));
  // /dev is devtmpfs on most systems, a plain tmpfs in some containers.
  std::ifstream in("/proc/self/mountinfo");
  for (std::string line; std::getline(in, line);) {
    if (line.find(" /dev ") != std::string::npos &&
        line.find(" - devtmpfs ") != std::string::npos) {
      EXPECT_TRUE(IsOnPseudoFileSystem(std::string("/dev")));
    }
  }
}

TEST(PseudoFileSystemTest, TypesAndDevtmpfsMounts) {
  EXPECT_TRUE(IsPseudoFileSystemType(0x9fa0));                                    // proc
  EXPECT_TRUE(IsPseudoFileSystemType(0x62656572));                                // sysfs
  EXPECT_TRUE(IsPseudoFileSystemType(static_cast<long>(0xfffffffff97cff8cULL)));  // signed word
  EXPECT_FALSE(IsPseudoFileSystemType(0x01021994));                               // tmpfs
  EXPECT_FALSE(IsPseudoFileSystemType(0xef53));                                   // ext4

  const std::string table =
      "24 28 0:6 / /dev rw,relatime - devtmpfs devtmpfs rw,size=123k,mode=755\n"
      "26 24 0:24 / /dev/shm rw,relatime shared:3 - tmpfs tmpfs rw\n"
      "40 28 8:1 / /media/devtmpfs rw - ext4 /dev/sda1 rw\n"
      "41 28 0:77 / /chroot/dev rw master:1 - devtmpfs udev rw\n"
      "broken line\n"
      "42 28 0:x / /bad rw - devtmpfs udev rw";
  EXPECT_EQ(DevtmpfsDevices(table), (std::vector<dev_t>{makedev(0, 6), makedev(0, 77)}));
}

}  // namespace
}  // namespace pagetally::fs
