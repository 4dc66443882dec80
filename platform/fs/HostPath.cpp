// SPDX-License-Identifier: MIT
#include "platform/fs/HostPath.h"

#include <algorithm>

namespace pagetally::fs {

// Joins, splits and normalizes host paths purely as text, without looking at the disk, so ".."
// removes the part before it even where that part is a symbolic link. SplitHostPath is the base:
// NormalizeHostPath puts its parts back together, and MatchLongestRoot compares lists of them.
std::string JoinHost(std::string_view directory, std::string_view name) {
  std::string path(directory);
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

std::vector<std::string> SplitHostPath(std::string_view hostPath) {
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i < hostPath.size()) {
    while (i < hostPath.size() && hostPath[i] == '/') ++i;
    std::size_t end = hostPath.find('/', i);
    if (end == std::string_view::npos) end = hostPath.size();
    const std::string_view part = hostPath.substr(i, end - i);
    if (part == "..") {
      // A ".." with nothing left to remove is dropped, so "/a/../../b" gives just "b".
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.emplace_back(part);
    }
    i = end;
  }
  return parts;
}

std::string NormalizeHostPath(std::string_view hostPath) {
  std::string path;
  for (const std::string& part : SplitHostPath(hostPath)) {
    path += '/';
    path += part;
  }
  // No parts means the root itself. A relative path comes out absolute: "a/b" becomes "/a/b".
  return path.empty() ? std::string("/") : path;
}

FsResult<RootMatch> MatchLongestRoot(const std::vector<std::string>& normalizedRoots,
                                     std::string_view hostPath) {
  if (hostPath.empty() || hostPath.front() != '/') return FsError::InvalidName;
  if (hostPath.find('\0') != std::string_view::npos) return FsError::InvalidName;
  const std::vector<std::string> parts = SplitHostPath(hostPath);
  for (const std::string& part : parts) {
    if (part.find('\\') != std::string::npos) return FsError::InvalidName;
  }
  bool found = false;
  RootMatch best;
  std::size_t bestDepth = 0;
  for (std::size_t i = 0; i < normalizedRoots.size(); ++i) {
    const std::vector<std::string> root = SplitHostPath(normalizedRoots[i]);
    if (root.size() > parts.size()) continue;
    // Comparing whole parts keeps "/srv/a" from matching "/srv/ab"; the size check above keeps the
    // comparison inside parts.
    if (!std::equal(root.begin(), root.end(), parts.begin())) continue;
    // The deeper root wins, and of equal ones the first. found is tested too because "/" has depth
    // 0, the same as the starting bestDepth. With roots "/" and "/srv", "/srv/x" gives root 1 and
    // rest "x".
    if (found && root.size() <= bestDepth) continue;
    found = true;
    bestDepth = root.size();
    best.root = i;
  }
  if (!found) return FsError::NotFound;
  best.rest.assign(parts.begin() + static_cast<long>(bestDepth), parts.end());
  return best;
}

}  // namespace pagetally::fs
