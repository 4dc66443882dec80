#pragma once

#include <sys/types.h>

#include <compare>
#include <string>
#include <string_view>

namespace pagetally::site {

// What tells folders apart however they are reached: two paths that reach the same
// folder, through links or not, have the same device and inode. A folder that cannot be
// asked is known by its path.
struct FolderIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  std::string unasked;
  auto operator<=>(const FolderIdentity&) const = default;
};

// What a walk of a site needs to know of one folder before it goes in.
struct FolderFacts {
  FolderIdentity identity;
  bool link = false;     // the name itself is a symbolic link
  std::string realPath;  // the host path with every link resolved; empty when not asked
  bool pseudo = false;   // on a pseudo file system: a view of the kernel, not documents
};

// The facts of the folder at `hostPath`. Its real path is asked only for a link, and its
// file system only where it is not that of `parentDevice` (a mount point), since both
// cost a call per folder otherwise; the top of a walk passes no parent.
FolderFacts FactsOfFolder(const std::string& hostPath, const dev_t* parentDevice);

// The real host path of `hostPath`, empty when it cannot be had.
std::string RealHostPath(const std::string& hostPath);

// Whether `realPath` is `realTop` or lies below it.
bool LiesWithin(std::string_view realPath, std::string_view realTop);

}  // namespace pagetally::site
