// SPDX-License-Identifier: MIT
#pragma once

// The file's four lines and the Settings they hold. Text is bytes: nothing is converted,
// trimmed or checked.

#include <string>
#include <vector>

#include "platform/fs/FileSystem.h"
#include "settings/Settings.h"

namespace pagetally::settings {

// The lines that a settings file holds, at most four; nothing after the fourth is read.
// A line ends at CR, at CR LF or at a lone LF; the last line may end at the end of the
// file. Each line is cut at kMaxSettingsValue bytes; the rest of it is read and dropped,
// so a file of one huge line is never held whole. A read error ends the file there, and
// a line that it cut short is not taken.
std::vector<std::string> ReadSettingsLines(fs::InputFile& file);

// The values of the lines that are there, the defaults for the others. A missing fourth
// line is derived from the third, as the file would have held it.
Settings SettingsFromLines(const std::vector<std::string>& lines, const Settings& defaults);

// Four lines, each ending with CR LF. The fourth is derived from seekDir; tempDrive is
// never written back as such.
std::string FormatSettings(const Settings& settings);

}  // namespace pagetally::settings
