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
  if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted) {
    return fs::FsError::AccessDenied;
  }
  if (error == std::errc::read_only_file_system) return fs::FsError::ReadOnly;
  if (error == std::errc::no_space_on_device) return fs::FsError::NoSpace;
  if (error == std::errc::not_a_directory || error == std::errc::file_exists) {
    return fs::FsError::NotADirectory;  // a file stands where a directory must be made
  }
  return fs::FsError::IoError;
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
  StoreResult result{fs::FsError::None, JoinPath(directory, kSettingsFileName), {}};
  if (directory == location.userDirectory) result.error = CreateDirectories(fs, directory);
  if (result.ok()) result.error = fs.ReplaceFile(result.path, FormatSettings(settings));
  const fs::FsResult<std::string> host = fs.ToHostPath(result.path);
  result.hostPath = host ? host.value : result.path;
  return result;
}

std::string StoreFailureMessage(const StoreResult& result) {
  return "could not write the settings file " + result.hostPath + ": " +
         std::string(fs::Describe(result.error));
}

}  // namespace pagetally::settings
