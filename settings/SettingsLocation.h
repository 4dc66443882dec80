// SPDX-License-Identifier: MIT
#pragma once

// Where the settings file lives. The application directory is the place the file has
// always had; a user who cannot write there (a system-wide installation) gets a file of
// the same name and format in the per-user configuration directory instead.

#include <string>
#include <string_view>

#include "platform/fs/FileSystem.h"

namespace pagetally::settings {

struct SettingsLocation {
  std::string applicationDirectory;  // dfDir, a drive path
  std::string userDirectory;         // the per-user fallback, a drive path; may not exist yet
  // The application directory belongs to the installed system (/usr/bin and the like):
  // even a user who may write there, such as root, gets no new file in it.
  bool applicationDirectoryIsSystem = false;
};

// Whether `hostPath` lies in a directory tree of the installed system, which the package
// manager owns and no program should write into.
bool IsSystemDirectory(std::string_view hostPath);

// $XDG_CONFIG_HOME/pagetally, or ~/.config/pagetally when it is unset or empty (relative
// values are ignored, as the XDG rules say). A host path; empty when neither is known.
std::string UserConfigDirectory(const char* xdgConfigHome, const char* home);

// The directory that the settings file is written to: the application directory when a new
// file could be created there and it is no system directory, otherwise the user directory
// (also when the application directory is not known).
std::string SettingsDirectoryToWrite(const fs::FileSystem& fs, const SettingsLocation& location);

// The directory that the settings file is read from: the one written to when it holds a
// settings file, else the application directory when it holds one, else the user
// directory when it does. So a file next to a program that cannot write there is read
// until the user's own copy exists, and what one closing stores, the next start-up reads.
std::string SettingsDirectoryToRead(const fs::FileSystem& fs, const SettingsLocation& location);

}  // namespace pagetally::settings
