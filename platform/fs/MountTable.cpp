// SPDX-License-Identifier: MIT
#include "platform/fs/MountTable.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace pagetally::fs {

namespace {

// A backslash followed by three octal digits becomes one byte: for \040 that is 0 * 64 + 4 * 8 + 0
// = 32, a blank. The first digit goes no higher than 3, so the value stays within 255. Any other
// backslash, such as one too near the end, is copied as it stands.
std::string Unescape(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      const char a = field[i + 1];
      const char b = field[i + 2];
      const char c = field[i + 3];
      if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
        out += static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0'));
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

// The character after `base` must be a slash, so /mnt/usb is under /mnt but /mntusb is not, and
// neither is /mnt itself.
bool IsUnder(std::string_view path, std::string_view base) {
  return path.size() > base.size() && path.substr(0, base.size()) == base &&
         path[base.size()] == '/';
}

}  // namespace

std::vector<std::string> ParseMountPoints(std::string_view table) {
  std::vector<std::string> points;
  std::size_t start = 0;
  while (start < table.size()) {
    std::size_t end = table.find('\n', start);
    if (end == std::string_view::npos) end = table.size();
    const std::string_view line = table.substr(start, end - start);
    // Moved on before the checks below, because a skipped line would otherwise be read again for
    // ever.
    start = end + 1;
    // Fields: device, mount point, type, options, ...; separated by blanks.
    const std::size_t firstBlank = line.find(' ');
    if (firstBlank == std::string_view::npos) continue;
    const std::size_t secondBlank = line.find(' ', firstBlank + 1);
    const std::string_view point = line.substr(firstBlank + 1, secondBlank == std::string_view::npos
                                                                   ? std::string_view::npos
                                                                   : secondBlank - firstBlank - 1);
    // Decoded only after the split, so that an escaped blank in a mount point does not end the
    // field.
    if (!point.empty()) points.push_back(Unescape(point));
  }
  return points;
}

std::vector<std::string> VolumeMountPoints(const std::vector<std::string>& mountPoints) {
  std::vector<std::string> volumes;
  for (const std::string& point : mountPoints) {
    if (point == "/mnt" || IsUnder(point, "/mnt") || IsUnder(point, "/media") ||
        IsUnder(point, "/run/media")) {
      volumes.push_back(point);
    }
  }
  // std::unique drops only neighbours that are equal, so the sort has to come first.
  std::sort(volumes.begin(), volumes.end());
  volumes.erase(std::unique(volumes.begin(), volumes.end()), volumes.end());
  return volumes;
}

std::vector<std::string> CurrentMountPoints() {
  std::ifstream in("/proc/self/mounts", std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return ParseMountPoints(text.str());
}

bool IsMountPoint(const std::string& hostPath) {
  struct stat self;
  struct stat parent;
  if (stat(hostPath.c_str(), &self) != 0) return false;
  // The directory above the root is the root itself, so the device numbers could not differ.
  if (hostPath == "/") return true;
  if (stat((hostPath + "/..").c_str(), &parent) == 0 && parent.st_dev != self.st_dev) {
    return true;
  }
  const std::vector<std::string> mounted = CurrentMountPoints();
  return std::find(mounted.begin(), mounted.end(), hostPath) != mounted.end();
}

}  // namespace pagetally::fs
