// SPDX-License-Identifier: MIT
#pragma once

// The four values that the window carries from one run to the next, as plain data.

#include <cstddef>
#include <string>
#include <string_view>

namespace pagetally::settings {

inline constexpr std::string_view kSettingsFileName = "!DorivazuzOze.txt";

// No path on any supported system is longer, so a longer line cannot name anything the
// window could use: it is cut here, which keeps reading a huge line in bounded memory.
inline constexpr std::size_t kMaxSettingsValue = 32768;

struct Settings {
  std::string lang;       // line 1: "Russian", "English" or any text, kept as it is
  std::string extvalue;   // line 2: extension without the dot
  std::string seekDir;    // line 3: the scan directory, a drive path
  std::string tempDrive;  // line 4: the drive of the scan directory with its separator

  bool operator==(const Settings&) const = default;
};

// The first three characters of a path ("C:\" of "C:\Web\site"), or all of it when it is
// shorter. This is what the fourth line holds.
std::string DriveOf(std::string_view path);

// What stands in for lines the file lacks: the user's language, the extension "html", and
// the directory current at launch with its drive.
Settings DefaultSettings(std::string_view launchDirectory);

}  // namespace pagetally::settings
