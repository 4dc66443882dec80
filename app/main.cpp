// SPDX-License-Identifier: MIT
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

constexpr const char* kUsage = "usage: pagetally [FILE]\n";

}  // namespace

int main(int argc, char** argv) {
  // Before Qt, which needs a display: the usage is printed without one.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }
  QApplication application(argc, argv);
  // What Qt left of the command line: the program's own arguments, as the shell gave them.
  if (argc > 2 || (argc == 2 && argv[1][0] == '-' && argv[1][1] != '\0')) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::unique_ptr<pagetally::fs::LinuxFileSystem> fs =
      pagetally::fs::LinuxFileSystem::ForThisHost();
  pagetally::ui::Pagetally window(*fs, SettingsPlaces(*fs));
  if (argc == 2) window.OpenOnStart(argv[1]);
  pagetally::ui::CloseWithApplication(window, application);
  const pagetally::ui::StoreAtExit storeAtExit(window);
  window.show();
  return application.exec();
}
