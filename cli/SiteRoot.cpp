// SPDX-License-Identifier: MIT
#include "cli/SiteRoot.h"

namespace pagetally::cli {

// Resolves the root to its full drive path, checks that `folder` lies in it, then cuts the rest of
// the path into names. For the root C:\site, the folder C:\site\a\b gives a and b, and the root
// itself gives an empty list with no error.
RootPlace PlaceBelowRoot(fs::FileSystem& fileSystem, const std::string& root,
                         const std::string& folder) {
  const auto refuse = [&root](std::string why) {
    return RootPlace{{}, "--root '" + root + "' " + std::move(why)};
  };
  const fs::FsResult<std::string> absolute = fileSystem.AbsoluteHostPath(root);
  if (!absolute) return refuse("cannot be found");
  const fs::FsResult<std::string> drivePath = fileSystem.ToDrivePath(absolute.value);
  if (!drivePath) return refuse("cannot be opened");
  const fs::FsResult<std::string> rootPath = fileSystem.FullDirectoryPath(drivePath.value);
  if (!rootPath) return refuse("is not a folder");
  // Both are spelt as on disk, so the root's path starts the folder's, up to a separator.
  std::string prefix = rootPath.value;
  // Without the separator C:\site would also seem to hold C:\site2; a drive's root such as "C:\"
  // ends with one already.
  if (!prefix.ends_with('\\')) prefix += '\\';
  if (folder != rootPath.value && !folder.starts_with(prefix)) {
    return refuse("does not hold '" + folder + "'");
  }
  RootPlace place;
  std::size_t at = folder == rootPath.value ? folder.size() : prefix.size();
  while (at < folder.size()) {
    std::size_t end = folder.find('\\', at);
    if (end == std::string::npos) end = folder.size();
    if (end > at) place.folder.push_back(folder.substr(at, end - at));
    at = end + 1;
  }
  return place;
}

}  // namespace pagetally::cli
