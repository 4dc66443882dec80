#include "settings/SettingsFormat.h"

#include <array>

namespace pagetally::settings {
namespace {

constexpr int kLineCount = 4;

void AppendCapped(std::string& line, const char* begin, const char* end) {
  const std::size_t room = kMaxSettingsValue - line.size();
  const std::size_t count = static_cast<std::size_t>(end - begin);
  line.append(begin, count < room ? count : room);
}

}  // namespace

std::vector<std::string> ReadSettingsLines(fs::InputFile& file) {
  std::vector<std::string> lines;
  std::string line;
  bool lineStarted = false;  // bytes of a line that has not ended yet were seen
  bool afterCr = false;      // the previous byte ended a line with CR
  std::array<char, 4096> buffer;

  while (static_cast<int>(lines.size()) < kLineCount) {
    const std::int64_t count = file.Read(buffer.data(), buffer.size());
    if (count <= 0) break;
    const char* p = buffer.data();
    const char* const end = p + count;
    while (p < end && static_cast<int>(lines.size()) < kLineCount) {
      if (afterCr) {
        afterCr = false;
        if (*p == '\n') {
          ++p;
          continue;
        }
      }
      const char* cr = p;
      while (cr < end && *cr != '\r') ++cr;
      AppendCapped(line, p, cr);
      lineStarted = lineStarted || cr > p;
      if (cr == end) {
        p = end;
        break;
      }
      lines.push_back(std::move(line));
      line.clear();
      lineStarted = false;
      afterCr = true;
      p = cr + 1;
    }
  }
  if (lineStarted && static_cast<int>(lines.size()) < kLineCount) lines.push_back(std::move(line));
  return lines;
}

Settings SettingsFromLines(const std::vector<std::string>& lines, const Settings& defaults) {
  Settings settings = defaults;
  std::string* const fields[kLineCount] = {&settings.lang, &settings.extvalue, &settings.seekDir,
                                           &settings.tempDrive};
  for (std::size_t i = 0; i < lines.size() && i < kLineCount; ++i) *fields[i] = lines[i];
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
