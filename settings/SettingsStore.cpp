#include "settings/SettingsStore.h"

#include <filesystem>
#include <system_error>

#include "settings/SettingsFormat.h"

namespace pagetally::settings {
namespace {

// The per-user directory may not exist on a first run.
fs::FsError CreateDirectories(const fs::FileSystem& fs, const std::string& directory) {
  const fs::FsResult<std::string> host = fs.ToHostPath(directory);
  if (!host) return host.error;
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(host.value), error);
  if (!error) return fs::FsError::None;
  return error == std::errc::permission_denied ? fs::FsError::AccessDenied : fs::FsError::IoError;
}

}  // namespace

Settings LoadSettings(const fs::FileSystem& fs, const SettingsLocation& location,
                      const Settings& defaults) {
  const std::string path = JoinPath(SettingsDirectoryToRead(fs, location), kSettingsFileName);
  // A file that cannot be read is a first run: the defaults stand in for every line.
  const fs::FsResult<std::unique_ptr<fs::InputFile>> file = fs.OpenForReading(path);
  if (!file) return defaults;
  return SettingsFromLines(ReadSettingsLines(*file.value), defaults);
}

StoreResult StoreSettings(fs::FileSystem& fs, const SettingsLocation& location,
                          const Settings& settings) {
  const std::string directory = SettingsDirectoryToWrite(fs, location);
  StoreResult result{fs::FsError::None, JoinPath(directory, kSettingsFileName)};
  if (directory == location.userDirectory) result.error = CreateDirectories(fs, directory);
  if (result.ok()) result.error = fs.ReplaceFile(result.path, FormatSettings(settings));
  return result;
}

}  // namespace pagetally::settings
