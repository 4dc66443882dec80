// SPDX-License-Identifier: MIT
#pragma once

// Files of pseudo file systems (proc, sysfs, debugfs, tracefs, securityfs, cgroup,
// devtmpfs and their kin) are views of the kernel, not documents: reading /proc/kmsg takes
// the kernel's messages away from the system log, /proc/self/pagemap reads for minutes,
// and they claim lengths that their contents do not have. They are never opened.

#include <sys/types.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pagetally::fs {

// Whether a statfs type (f_type) is that of a pseudo file system. devtmpfs reports the
// type of tmpfs, so it is told apart by its device number instead.
bool IsPseudoFileSystemType(long type);

// The device numbers of the devtmpfs mounts in a mount table text in the format of
// /proc/self/mountinfo.
std::vector<dev_t> DevtmpfsDevices(std::string_view mountInfo);

// Whether the file at `hostPath`, links followed, lies on a pseudo file system, asked
// before it is opened; false when the path cannot be asked (the open fails then, or the
// open file is asked).
bool IsOnPseudoFileSystem(const std::string& hostPath);

// The verdicts above by device, for one scan. A file system's kind belongs to its device,
// so every file on it has the same verdict, and a scan that opens thousands of files asks
// the host once per device: statfs is not a cheap call (ext4 sums its free counts of every
// CPU under one lock for each), and workers that each ask it for every file contend there.
// `device` is the st_dev of the stat or fstat just made of the file. An open file `fd`
// whose file system cannot be told counts as a pseudo one.
class PseudoFileSystemVerdicts {
 public:
  bool IsOnPseudoFileSystem(int fd, dev_t device);
  bool IsOnPseudoFileSystem(const std::string& hostPath, dev_t device);

 private:
  // Devices are few: a scan rarely leaves its volume.
  std::vector<std::pair<dev_t, bool>> known_;
  const bool* Find(dev_t device) const;
};

}  // namespace pagetally::fs
