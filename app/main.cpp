#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "platform/fs/LinuxFileSystem.h"
#include "platform/fs/ProcessPaths.h"
#include "settings/SettingsLocation.h"
#include "ui/ApplicationClosing.h"
#include "ui/Pagetally.h"

namespace {

// The settings places as drive paths: the executable's directory, and the per-user
// configuration directory for when that one cannot be written.
pagetally::settings::SettingsLocation SettingsPlaces(const pagetally::fs::FileSystem& fs) {
  pagetally::settings::SettingsLocation places;
  if (const auto appDir = pagetally::fs::ApplicationDirectory()) {
    if (const auto drivePath = fs.ToDrivePath(appDir.value))
      places.applicationDirectory = drivePath.value;
    places.applicationDirectoryIsSystem = pagetally::settings::IsSystemDirectory(appDir.value);
  }
  const std::string user =
      pagetally::settings::UserConfigDirectory(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  if (const auto drivePath = fs.ToDrivePath(user)) places.userDirectory = drivePath.value;
  return places;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const std::unique_ptr<pagetally::fs::LinuxFileSystem> fs =
      pagetally::fs::LinuxFileSystem::ForThisHost();
  pagetally::ui::Pagetally window(*fs, SettingsPlaces(*fs));
  pagetally::ui::CloseWithApplication(window, application);
  const pagetally::ui::StoreAtExit storeAtExit(window);
  window.show();
  return application.exec();
}
