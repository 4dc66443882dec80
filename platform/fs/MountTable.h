// SPDX-License-Identifier: MIT
#pragma once

// The volumes that become drives D:, E:, ...: those mounted under /media, /run/media or
// /mnt, as the kernel's mount table lists them.

#include <string>
#include <string_view>
#include <vector>

namespace pagetally::fs {

// The mount points in a mount table text (the format of /proc/self/mounts), with the
// table's octal escapes ("\040" for a blank) decoded, in the table's order.
std::vector<std::string> ParseMountPoints(std::string_view table);

// The mount points that stand for removable or extra volumes, sorted, each once.
std::vector<std::string> VolumeMountPoints(const std::vector<std::string>& mountPoints);

// The mount points of the running system; empty when the table cannot be read.
std::vector<std::string> CurrentMountPoints();

// Whether a volume is mounted at the existing directory `hostPath`. Cheap when it is:
// a mounted volume has another device number than the directory above it. Only when the
// numbers agree (nothing mounted, or a bind mount) is the mount table read.
bool IsMountPoint(const std::string& hostPath);

}  // namespace pagetally::fs
