// SPDX-License-Identifier: MIT
#pragma once

// LoadSettings and StoreSettings: the settings file read once at start-up and written
// once at closing.

#include <string>

#include "platform/fs/FileSystem.h"
#include "settings/Settings.h"
#include "settings/SettingsLocation.h"

namespace pagetally::settings {

// The settings in the file, with `defaults` for a missing file and for the lines that it
// lacks. A file that cannot be opened counts as missing.
Settings LoadSettings(const fs::FileSystem& fs, const SettingsLocation& location,
                      const Settings& defaults);

struct [[nodiscard]] StoreResult {
  fs::FsError error = fs::FsError::None;
  std::string path;      // the file that was, or would have been, written
  std::string hostPath;  // the same file as the host names it, for messages
  bool ok() const { return error == fs::FsError::None; }
};

// The line that tells the user why a store failed, naming the file by its host path:
// "could not write the settings file /home/u/.config/pagetally/!DorivazuzOze.txt: ...".
std::string StoreFailureMessage(const StoreResult& result);

// Replaces the settings file with the four lines of `settings`, creating the per-user
// directory when that is the place. A failure leaves the previous file as it was.
StoreResult StoreSettings(fs::FileSystem& fs, const SettingsLocation& location,
                          const Settings& settings);

}  // namespace pagetally::settings
