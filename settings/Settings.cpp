// SPDX-License-Identifier: MIT
#include "settings/Settings.h"

#include "platform/locale/UserLanguage.h"

namespace pagetally::settings {

std::string DriveOf(std::string_view path) {
  // A count past the end is cut to the length, so a short or empty path is no error.
  return std::string(path.substr(0, 3));
}

Settings DefaultSettings(std::string_view launchDirectory) {
  // The values follow the order of the struct's fields.
  return Settings{locale::UserLanguage(), "html", std::string(launchDirectory),
                  DriveOf(launchDirectory)};
}

}  // namespace pagetally::settings
