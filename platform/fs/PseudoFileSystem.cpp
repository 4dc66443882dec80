// SPDX-License-Identifier: MIT
#include "platform/fs/PseudoFileSystem.h"

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>

namespace pagetally::fs {
namespace {

// Magic numbers from <linux/magic.h>, written out so that the build does not need the
// kernel headers.
constexpr long kPseudoTypes[] = {
    0x9fa0,      // proc
    0x62656572,  // sysfs
    0x64626720,  // debugfs
    0x74726163,  // tracefs
    0x73636673,  // securityfs
    0x27e0eb,    // cgroup
    0x63677270,  // cgroup2
    0x1cd1,      // devpts
    0x62656570,  // configfs
    0x6165676c,  // pstore
    0xde5e81e4,  // efivarfs
    0xcafe4a11,  // bpf
    0x65735543,  // fusectl
    0x42494e4d,  // binfmt_misc
    0xf97cff8c,  // selinuxfs
    0x43415d53,  // smackfs
    0x6e736673,  // nsfs
    0x19800202,  // mqueue
    0x67596969,  // rpc_pipefs
    0x6e667364,  // nfsd
};
constexpr long kTmpfsType = 0x01021994;  // tmpfs, and devtmpfs built on it
constexpr long kRamfsType = 0x858458f6;  // ramfs, and devtmpfs built on it

const std::vector<dev_t>& CurrentDevtmpfsDevices() {
  // Read once: devtmpfs is mounted at boot, before any program runs.
  static const std::vector<dev_t> devices = [] {
    std::ifstream in("/proc/self/mountinfo", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return DevtmpfsDevices(text);
  }();
  return devices;
}

bool IsPseudo(const struct statfs& volume, dev_t device) {
  if (IsPseudoFileSystemType(static_cast<long>(volume.f_type))) return true;
  if (volume.f_type != kTmpfsType && volume.f_type != kRamfsType) return false;
  const std::vector<dev_t>& devtmpfs = CurrentDevtmpfsDevices();
  return std::find(devtmpfs.begin(), devtmpfs.end(), device) != devtmpfs.end();
}

}  // namespace

bool IsPseudoFileSystemType(long type) {
  // f_type is a signed word on some ABIs; the magic numbers are 32-bit patterns.
  const long low = static_cast<long>(static_cast<unsigned long>(type) & 0xffffffffUL);
  return std::find(std::begin(kPseudoTypes), std::end(kPseudoTypes), low) != std::end(kPseudoTypes);
}

std::vector<dev_t> DevtmpfsDevices(std::string_view mountInfo) {
  // Each line: id parent major:minor root mount-point options [optional fields] - type ...
  std::vector<dev_t> devices;
  while (!mountInfo.empty()) {
    const std::size_t end = std::min(mountInfo.find('\n'), mountInfo.size());
    const std::string_view line = mountInfo.substr(0, end);
    mountInfo.remove_prefix(std::min(end + 1, mountInfo.size()));
    const std::size_t separator = line.find(" - ");
    if (separator == std::string_view::npos) continue;
    const std::string_view type =
        line.substr(separator + 3, line.find(' ', separator + 3) - (separator + 3));
    if (type != "devtmpfs") continue;
    // The third field is major:minor.
    std::size_t field = line.find(' ');
    if (field == std::string_view::npos) continue;
    field = line.find(' ', field + 1);
    if (field == std::string_view::npos) continue;
    const std::string_view numbers = line.substr(field + 1, line.find(' ', field + 1) - field - 1);
    unsigned major = 0;
    unsigned minor = 0;
    const char* colon = numbers.data() + numbers.find(':');
    if (numbers.find(':') == std::string_view::npos) continue;
    if (std::from_chars(numbers.data(), colon, major).ec != std::errc() ||
        std::from_chars(colon + 1, numbers.data() + numbers.size(), minor).ec != std::errc()) {
      continue;
    }
    devices.push_back(makedev(major, minor));
  }
  return devices;
}

const bool* PseudoFileSystemVerdicts::Find(dev_t device) const {
  for (const auto& [known, pseudo] : known_) {
    if (known == device) return &pseudo;
  }
  return nullptr;
}

bool PseudoFileSystemVerdicts::IsOnPseudoFileSystem(int fd, dev_t device) {
  if (const bool* known = Find(device)) return *known;
  struct statfs volume;
  // Not kept: a file system that cannot be told now may be told by the next file.
  if (fstatfs(fd, &volume) != 0) return true;
  return known_.emplace_back(device, IsPseudo(volume, device)).second;
}

bool PseudoFileSystemVerdicts::IsOnPseudoFileSystem(const std::string& hostPath, dev_t device) {
  if (const bool* known = Find(device)) return *known;
  struct statfs volume;
  if (statfs(hostPath.c_str(), &volume) != 0) return false;
  return known_.emplace_back(device, IsPseudo(volume, device)).second;
}

bool IsOnPseudoFileSystem(const std::string& hostPath) {
  struct statfs volume;
  struct stat info;
  // A path that cannot be asked will not open either; the open file is asked again.
  if (statfs(hostPath.c_str(), &volume) != 0 || stat(hostPath.c_str(), &info) != 0) return false;
  return IsPseudo(volume, info.st_dev);
}

}  // namespace pagetally::fs
