// SPDX-License-Identifier: MIT
#include "settings/SettingsLocation.h"

#include "platform/fs/DrivePath.h"
#include "platform/fs/HostPath.h"
#include "settings/Settings.h"

namespace pagetally::settings {

std::string UserConfigDirectory(const char* xdgConfigHome, const char* home) {
  // An unset, empty or relative value is passed over, and the home directory is tried next.
  if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') {
    return fs::JoinHost(xdgConfigHome, "pagetally");
  }
  if (home != nullptr && home[0] == '/') {
    return fs::JoinHost(fs::JoinHost(home, ".config"), "pagetally");
  }
  // Empty means that there is no user directory, which SettingsDirectoryToWrite tests for.
  return {};
}

bool IsSystemDirectory(std::string_view hostPath) {
  for (const std::string_view tree : {"/usr", "/bin", "/sbin", "/lib"}) {
    if (hostPath == tree) return true;
    // The separator must follow the tree's name, so "/usr/share" matches and "/usrlocal" does not.
    // The size is compared before that character is read.
    if (hostPath.starts_with(tree) && hostPath.size() > tree.size() && hostPath[tree.size()] == '/')
      return true;
  }
  return false;
}

std::string SettingsDirectoryToWrite(const fs::FileSystem& fs, const SettingsLocation& location) {
  const std::string& appDir = location.applicationDirectory;
  // With no user directory the program's own is the answer without a check that it can be written;
  // it may be empty too.
  if (location.userDirectory.empty()) return appDir;
  if (appDir.empty()) return location.userDirectory;
  // A system directory is refused even when it is writable, as it may be for an administrator.
  if (!location.applicationDirectoryIsSystem && fs.IsWritableDirectory(appDir)) return appDir;
  return location.userDirectory;
}

std::string SettingsDirectoryToRead(const fs::FileSystem& fs, const SettingsLocation& location) {
  const auto holdsFile = [&fs](const std::string& directory) {
    // The empty test keeps an absent directory from being joined into a path. A file of length
    // zero still counts as present.
    return !directory.empty() &&
           fs.FileLength(fs::JoinDrivePath(directory, kSettingsFileName)).ok();
  };
  // The place that a write would choose now is looked at first, so the settings saved there win
  // over a copy elsewhere.
  const std::string written = SettingsDirectoryToWrite(fs, location);
  if (holdsFile(written)) return written;
  if (holdsFile(location.applicationDirectory)) return location.applicationDirectory;
  // What a closing could not store beside the program (its disk full) went to the user's
  // place.
  if (holdsFile(location.userDirectory)) return location.userDirectory;
  // No file anywhere: the caller gets the directory where one would be written.
  return written;
}

}  // namespace pagetally::settings
