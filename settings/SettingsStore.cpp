// SPDX-License-Identifier: MIT
#include "settings/SettingsStore.h"

#include "platform/fs/DrivePath.h"
#include "settings/SettingsFormat.h"

namespace pagetally::settings {
namespace {

// Failures of the disk itself, which another disk may not have; a refusal is the user's
// or the administrator's choice and stays one.
bool IsTroubleOfTheDisk(fs::FsError error) {
  return error == fs::FsError::NoSpace || error == fs::FsError::ReadOnly ||
         error == fs::FsError::IoError;
}

}  // namespace

Settings LoadSettings(const fs::FileSystem& fs, const SettingsLocation& location,
                      const Settings& defaults) {
  const std::string path =
      fs::JoinDrivePath(SettingsDirectoryToRead(fs, location), kSettingsFileName);
  // A file that cannot be read is a first run: the defaults stand in for every line.
  const fs::FsResult<std::unique_ptr<fs::InputFile>> file = fs.OpenForReading(path);
  if (!file) return defaults;
  return SettingsFromLines(ReadSettingsLines(*file.value), defaults);
}

StoreResult StoreSettings(fs::FileSystem& fs, const SettingsLocation& location,
                          const Settings& settings) {
  const std::string directory = SettingsDirectoryToWrite(fs, location);
  StoreResult result{fs::FsError::None, fs::JoinDrivePath(directory, kSettingsFileName), {}};
  // The per-user directory may not exist on a first run.
  if (directory == location.userDirectory) result.error = fs.CreateDirectories(directory);
  if (result.ok()) result.error = fs.ReplaceFile(result.path, FormatSettings(settings));
  if (!result.ok() && directory != location.userDirectory && !location.userDirectory.empty() &&
      IsTroubleOfTheDisk(result.error)) {
    // The disk beside the program is full or failing: the settings go to the user's place
    // rather than being lost, and the old file beside the program goes, so that the next
    // start-up reads what this closing stored.
    const std::string userPath = fs::JoinDrivePath(location.userDirectory, kSettingsFileName);
    if (fs.CreateDirectories(location.userDirectory) == fs::FsError::None &&
        fs.ReplaceFile(userPath, FormatSettings(settings)) == fs::FsError::None) {
      (void)fs.RemoveFile(result.path);  // if it stays, the next start-up reads the old one
      result = {fs::FsError::None, userPath, {}};
    }
  }
  const fs::FsResult<std::string> host = fs.ToHostPath(result.path);
  result.hostPath = host ? host.value : result.path;
  return result;
}

std::string StoreFailureMessage(const StoreResult& result) {
  return "could not write the settings file " + result.hostPath + ": " +
         std::string(fs::Describe(result.error));
}

}  // namespace pagetally::settings
