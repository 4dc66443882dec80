// SPDX-License-Identifier: MIT
#include "settings/SettingsFormat.h"

#include "platform/fs/LineReader.h"

namespace pagetally::settings {
namespace {

constexpr int kLineCount = 4;

}  // namespace

std::vector<std::string> ReadSettingsLines(fs::InputFile& file) {
  // A hand-made file may end its lines with a lone LF; the program writes CR LF.
  fs::LineReader reader(file, {.loneLfEndsLine = true, .maxLineLength = kMaxSettingsValue});
  std::vector<std::string> lines;
  std::string line;
  // The count is tested first, so no fifth line is asked of the reader.
  while (static_cast<int>(lines.size()) < kLineCount && reader.Next(line)) {
    lines.push_back(std::move(line));
  }
  return lines;
}

Settings SettingsFromLines(const std::vector<std::string>& lines, const Settings& defaults) {
  Settings settings = defaults;
  // The order here is the order of lines in the file and must match FormatSettings.
  std::string* const fields[kLineCount] = {&settings.lang, &settings.extvalue, &settings.seekDir,
                                           &settings.tempDrive};
  // A line that is present but empty still replaces its default.
  for (std::size_t i = 0; i < lines.size() && i < kLineCount; ++i) *fields[i] = lines[i];
  // Only with exactly three lines: with fewer, seekDir is still the default and its default drive
  // belongs to it; with four, the drive is taken as read. A third line of "D:\Web" gives "D:\".
  if (lines.size() == 3) settings.tempDrive = DriveOf(settings.seekDir);
  return settings;
}

std::string FormatSettings(const Settings& settings) {
  std::string bytes;
  for (const std::string& value :
       {settings.lang, settings.extvalue, settings.seekDir, DriveOf(settings.seekDir)}) {
    bytes += value;
    bytes += "\r\n";
  }
  return bytes;
}

}  // namespace pagetally::settings
