// SPDX-License-Identifier: MIT
// The settings reader on any bytes, and the four lines written back. Reading never takes
// more than four lines of at most kMaxSettingsValue bytes each, and agrees with a plain
// byte-by-byte reading of the line rules; what is formatted is always four lines that end
// in CR LF; and formatting then reading gives back the same settings.
//
// Input: a control byte (bits 0-2 the most bytes a read hands out, bit 7 stretch mode),
// then the file. In stretch mode the file begins with a fill byte and two bytes that choose
// a length (kFills), and the fill stands that many times between the halves of the rest:
// lines of up to a megabyte from a small input, never held whole by the reader. Deep inside
// the fill, away from the cap, reads are passed on whole (fuzz::RaggedNearTurns).

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzInputFile.h"
#include "settings/Settings.h"
#include "settings/SettingsFormat.h"

namespace {

using namespace pagetally;

constexpr std::array<std::size_t, 8> kMostPerRead = {0, 1, 2, 3, 5, 100, 4095, 4097};
// Fill lengths, to which the next byte adds up to 255: around the cap, and lines of a
// quarter and a whole megabyte.
constexpr std::array<std::uint64_t, 8> kFills = {0,     1000,  4096,    32512,
                                                 32768, 65280, 1 << 18, 1 << 20};

// How far from the fill's ends and the cap reads stay cut short: past the largest of them.
constexpr std::uint64_t kRaggedReach = 8192;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "settings: %s\n", what);
  std::abort();
}

// The line rules, a run of equal bytes at a time: a line ends at CR, an LF right after
// the CR belongs to the line end, any other LF ends a line too, the last line may end at
// the end of the file, and a line keeps its first kMaxSettingsValue bytes.
class ModelReader {
 public:
  void Run(char c, std::uint64_t count) {
    while (count > 0 && lines_.size() < 4) {
      if (afterCr_) {
        afterCr_ = false;
        if (c == '\n') {
          --count;
          continue;
        }
      }
      if (c == '\r' || c == '\n') {
        lines_.push_back(line_);
        line_.clear();
        started_ = false;
        afterCr_ = c == '\r';
        --count;
        continue;
      }
      const std::uint64_t room = settings::kMaxSettingsValue - line_.size();
      line_.append(static_cast<std::size_t>(count < room ? count : room), c);
      started_ = true;
      count = 0;
    }
  }
  void Text(std::string_view text) {
    for (const char c : text) Run(c, 1);
  }
  std::vector<std::string> End() {
    if (started_ && lines_.size() < 4) lines_.push_back(line_);
    return lines_;
  }

 private:
  std::vector<std::string> lines_;
  std::string line_;
  bool started_ = false;
  bool afterCr_ = false;
};

std::vector<std::string> ReadLines(std::string_view bytes) {
  fuzz::StretchedFile file(bytes, 0, 0, {});
  return settings::ReadSettingsLines(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t control = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::optional<fuzz::Stretch> stretch =
      fuzz::DecodeStretch((control & 0x80) != 0, rest, kFills);
  if (!stretch) return 0;
  const auto [head, fill, fillCount, tail] = *stretch;

  fuzz::StretchedFile file(head, fill, fillCount, tail);
  // A line's state turns where it reaches the cap.
  constexpr std::array<std::uint64_t, 1> kTurns = {settings::kMaxSettingsValue};
  fuzz::RaggedNearTurns reads(file, kMostPerRead[control & 7], control,
                              fuzz::WholeReads(*stretch, kTurns, kRaggedReach));
  const std::vector<std::string> lines = settings::ReadSettingsLines(reads);
  if (lines.size() > 4) Fail("more than four lines");
  for (const std::string& line : lines) {
    if (line.size() > settings::kMaxSettingsValue) Fail("a line longer than the cap");
    if (line.find_first_of("\r\n") != std::string::npos) Fail("a line end inside a line");
  }
  ModelReader model;
  model.Text(head);
  model.Run(fill, fillCount);
  model.Text(tail);
  if (lines != model.End()) {
    Fail("lines differ from the line rules");
  }

  const settings::Settings defaults{"English", "html", "C:\\Launch", "C:\\"};
  const settings::Settings loaded = settings::SettingsFromLines(lines, defaults);
  const std::string bytes = settings::FormatSettings(loaded);
  std::size_t crs = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r') continue;
    ++crs;
    if (i + 1 >= bytes.size() || bytes[i + 1] != '\n') Fail("a CR without its LF");
  }
  if (crs != 4 || !bytes.ends_with("\r\n")) Fail("not four lines ending in CR LF");

  // What one closing writes, the next start-up reads back, whatever the defaults then are.
  settings::Settings expected = loaded;
  expected.tempDrive = settings::DriveOf(loaded.seekDir);
  const settings::Settings other{"Russian", "htm", "D:\\Other", "D:\\"};
  if (settings::SettingsFromLines(ReadLines(bytes), other) != expected) {
    Fail("format then read gives other settings");
  }
  return 0;
}
