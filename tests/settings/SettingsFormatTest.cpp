// SPDX-License-Identifier: MIT
#include "settings/SettingsFormat.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/support/InputFiles.h"

// The largest single allocation made while `tracking` is set: a reader that held a long
// line whole would need one block as large as the line.
namespace {
// Atomic because the replaced operator new serves the whole program, whichever thread allocates.
// Both variables have constant initial values, so they are ready even for allocations made while
// other globals are still being constructed.
std::atomic<bool> tracking{false};
std::atomic<std::size_t> largestAllocation{0};
}  // namespace

// Kept out of line: inlined into callers, GCC would pair malloc with delete and warn.
[[gnu::noinline]] void* operator new(std::size_t size) {
  // Only the largest request is kept, not the sum, so many small blocks do not hide or imitate one
  // large one.
  if (tracking && size > largestAllocation) largestAllocation = size;
  // malloc may return null for zero bytes, which would look like a failure here, so at least one
  // byte is requested.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// The replaced operator new takes its memory from malloc, so both forms of delete have to hand it
// back to free.
[[gnu::noinline]] void operator delete(void* p) noexcept {
  std::free(p);
}
// The sized form is called where the compiler knows the size; free does not need it.
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace pagetally::settings {
namespace {

using testsupport::MemoryInputFile;
using testsupport::StretchedFile;
using Lines = std::vector<std::string>;

// The default of 3 bytes per read is small enough to split lines, and at times a CR LF pair,
// between two reads.
Lines Read(const std::string& bytes, std::size_t chunk = 3) {
  MemoryInputFile file(bytes, chunk);
  return ReadSettingsLines(file);
}

struct LineCase {
  const char* what;
  std::string bytes;
  Lines lines;
};

// The cases fix what counts as a line: CR LF is one line end, a lone CR or LF is one too, and text
// after the last line end is a line of its own, while nothing after it is not. So "a\r\n\nb\r\n"
// gives "a", "" and "b".
TEST(ReadSettingsLines, SplitsAtEveryLineEnd) {
  const LineCase cases[] = {
      {"empty file", "", {}},
      {"four CR LF lines",
       "English\r\nhtml\r\nC:\\Web\\site\r\nC:\\\r\n",
       {"English", "html", "C:\\Web\\site", "C:\\"}},
      {"fourth line without line end",
       "English\r\nhtml\r\nC:\\Web\r\nC:\\",
       {"English", "html", "C:\\Web", "C:\\"}},
      {"lone CR ends a line", "English\rhtml\rD:\\x\rD:\\\r", {"English", "html", "D:\\x", "D:\\"}},
      {"lone LF ends a line", "Eng\nlish\r\nht\nml\r\n", {"Eng", "lish", "ht", "ml"}},
      {"hand-made LF file",
       "English\nhtml\nC:\\Web\\site\nC:\\\n",
       {"English", "html", "C:\\Web\\site", "C:\\"}},
      {"LF after the CR LF ends an empty line", "a\r\n\nb\r\n", {"a", "", "b"}},
      {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
      {"blanks and case kept", " Russian \r\nHTML \r\n", {" Russian ", "HTML "}},
      {"empty lines count", "\r\n\r\n\r\n\r\n", {"", "", "", ""}},
      {"only the first four lines", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n", {"1", "2", "3", "4"}},
      {"fewer than four lines", "Russian\r\nhtm", {"Russian", "htm"}},
      {"bytes as they are", "\xd0\xa0\xf0\x01\r\n", {"\xd0\xa0\xf0\x01"}},
  };
  for (const LineCase& c : cases) {
    // With reads of one byte a CR and its LF always arrive apart, so the reader must remember the
    // CR to avoid an extra empty line. With 4096 each case arrives in one read.
    for (std::size_t chunk : {1u, 2u, 3u, 4096u}) {
      EXPECT_EQ(Read(c.bytes, chunk), c.lines) << c.what << ", reads of " << chunk;
    }
  }
}

TEST(ReadSettingsLines, ReadsNothingAfterTheFourthLine) {
  MemoryInputFile file("1\r\n2\r\n3\r\n4\r\n" + std::string(100000, 'x'), 4096);
  EXPECT_EQ(ReadSettingsLines(file), (Lines{"1", "2", "3", "4"}));
  // The four lines take 12 bytes. The read that brings them may run into the filler, but a reader
  // that went on would consume two blocks or more.
  EXPECT_LT(file.consumed(), 8192u);
}

TEST(ReadSettingsLines, CutsAHugeLineWithoutHoldingIt) {
  constexpr std::uint64_t kHundredMegabytes = 100ull * 1024 * 1024;
  // The first line is 100 MiB of 'a'; the other three follow in the tail.
  StretchedFile file("", 'a', kHundredMegabytes, "\r\nhtml\r\nC:\\\r\nC:\\\r\n");
  largestAllocation = 0;
  // Tracking is on for the one call alone, so that the strings built by the expectations do not
  // count.
  tracking = true;
  const Lines lines = ReadSettingsLines(file);
  tracking = false;
  ASSERT_EQ(lines.size(), 4u);
  // The first line is cut to the limit, and its remainder is skipped up to the line end; otherwise
  // the next entry would be more 'a's instead of html.
  EXPECT_EQ(lines[0], std::string(kMaxSettingsValue, 'a'));
  EXPECT_EQ(lines[1], "html");
  EXPECT_EQ(lines[3], "C:\\");
  // Twice the limit leaves room for a string that reserves more than it holds as it grows.
  EXPECT_LE(largestAllocation.load(), 2 * kMaxSettingsValue);
}

// Each line that is present replaces its default, even when it is empty: {"", "htm"} gives an
// empty language, not English.
TEST(SettingsFromLines, UsesTheLinesThatAreThere) {
  const Settings defaults{"English", "html", "C:\\Launch", "C:\\"};
  EXPECT_EQ(SettingsFromLines({}, defaults), defaults);
  EXPECT_EQ(SettingsFromLines({"Russian"}, defaults),
            (Settings{"Russian", "html", "C:\\Launch", "C:\\"}));
  EXPECT_EQ(SettingsFromLines({"", "htm"}, defaults), (Settings{"", "htm", "C:\\Launch", "C:\\"}));
  // The fourth line is the third's drive whenever the file was written by this program.
  EXPECT_EQ(SettingsFromLines({"English", "htm", "D:\\Web"}, defaults),
            (Settings{"English", "htm", "D:\\Web", "D:\\"}));
  EXPECT_EQ(SettingsFromLines({"English", "htm", "D:\\Web", "E:\\"}, defaults),
            (Settings{"English", "htm", "D:\\Web", "E:\\"}));
}

TEST(DefaultSettings, LaunchDirectoryAndItsDrive) {
  const Settings defaults = DefaultSettings("D:\\Web\\site");
  // The test sets nothing that would decide the language, so either one passes.
  EXPECT_TRUE(defaults.lang == "English" || defaults.lang == "Russian");
  EXPECT_EQ(defaults.extvalue, "html");
  EXPECT_EQ(defaults.seekDir, "D:\\Web\\site");
  EXPECT_EQ(defaults.tempDrive, "D:\\");
}

TEST(FormatSettings, FourLinesEachWithCrLf) {
  struct Case {
    Settings settings;
    std::string bytes;
  };
  const Case cases[] = {
      {{"English", "html", "C:\\", "C:\\"}, "English\r\nhtml\r\nC:\\\r\nC:\\\r\n"},
      {{"Russian", "htm", "D:\\Web\\site", "C:\\"}, "Russian\r\nhtm\r\nD:\\Web\\site\r\nD:\\\r\n"},
      {{"", "", "c:", "d:\\"}, "\r\n\r\nc:\r\nc:\r\n"},
      {{"Russian ", ".html", "", ""}, "Russian \r\n.html\r\n\r\n\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatSettings(c.settings), c.bytes);
}

// The round trip holds for settings whose tempDrive is the drive of seekDir, since the drive is
// derived from the directory when written. Blanks and bytes that are not valid UTF-8 come back as
// they were.
TEST(FormatSettings, ReadsBackUnchanged) {
  const Settings cases[] = {
      {"Russian", "html", "C:\\Web\\site", "C:\\"},
      {"Russian ", " htm", "D:\\Сайт\\\xff", "D:\\"},
      {"", "", "c:", "c:"},
  };
  for (const Settings& settings : cases) {
    // The defaults are empty here, so a line lost on the way would show as a difference instead of
    // being filled in.
    EXPECT_EQ(SettingsFromLines(Read(FormatSettings(settings)), {}), settings);
  }
  // A line feed ends a line when read, so a directory name holding one comes back cut
  // there, with the language and the extension before it intact.
  EXPECT_EQ(SettingsFromLines(Read(FormatSettings({"English", "htm", "C:\\a\nb", "C:\\"})), {}),
            (Settings{"English", "htm", "C:\\a", "b"}));
}

}  // namespace
}  // namespace pagetally::settings
