// SPDX-License-Identifier: MIT
#include "platform/fs/LineReader.h"

#include <gtest/gtest.h>

#include "tests/support/InputFiles.h"
#include "tests/support/PrintableName.h"

#include <algorithm>
#include <string>
#include <vector>

namespace pagetally::fs {
namespace {

using testsupport::MemoryInputFile;

// Collects lines until the reader is at its end or Next returns false. A line for which Next fails
// is not added, so the result holds only lines that were given as complete.
std::vector<std::string> ReadAll(InputFile& file, bool* failed = nullptr, LineRules rules = {}) {
  LineReader reader(file, rules);
  std::vector<std::string> lines;
  std::string line;
  while (!reader.AtEnd()) {
    if (!reader.Next(line)) break;
    lines.push_back(line);
  }
  // Asked after the loop, because an error and a plain end of file both stop it and the lines
  // alone don't tell them apart.
  if (failed != nullptr) *failed = reader.Failed();
  return lines;
}

struct LineCase {
  const char* name;
  // A std::string, so that a case can give a length and hold NUL bytes within its text.
  std::string text;
  std::vector<std::string> lines;
  // The default ends a line at CR or CR LF and keeps a lone LF as part of the line.
  LineRules rules = {};
};

constexpr LineRules kLf = {.loneLfEndsLine = true};

// GoogleTest finds this by argument-dependent lookup and shows the case's name instead of the raw
// bytes of the struct.
void PrintTo(const LineCase& c, std::ostream* out) {
  *out << testsupport::PrintableName(c.name);
}

class LineRulesTest : public ::testing::TestWithParam<LineCase> {};

// Each case runs with whole-file reads and with chunks that put every byte, and so every
// CR/LF pair, on a read boundary somewhere.
TEST_P(LineRulesTest, CutsLines) {
  const LineCase& c = GetParam();
  for (std::size_t chunk :
       {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, LineReader::kBlockSize}) {
    // Made anew for each chunk size, since the reading before has used the file up.
    MemoryInputFile file(c.text, chunk);
    EXPECT_EQ(ReadAll(file, nullptr, c.rules), c.lines) << c.name << ", chunks of " << chunk;
  }
}

// In "a\r\r\nb" the first CR ends "a" and the second pairs with the LF, which gives one empty line
// before "b". With a longest length of 0 lines are still counted, though each is empty.
INSTANTIATE_TEST_SUITE_P(
    Table, LineRulesTest,
    ::testing::Values(
        LineCase{"crlf", "ab\r\ncd\r\n", {"ab", "cd"}},
        LineCase{"lone cr", "ab\rcd\r", {"ab", "cd"}},
        LineCase{"lone lf inside", "a\nb\r\nc\nd", {"a\nb", "c\nd"}},
        LineCase{"no final end", "ab\r\ncd", {"ab", "cd"}}, LineCase{"empty file", "", {}},
        LineCase{"only crlf", "\r\n", {""}}, LineCase{"empty lines", "\r\r\n\r", {"", "", ""}},
        LineCase{"lf cr", "\n\r", {"\n"}}, LineCase{"cr cr lf", "a\r\r\nb", {"a", "", "b"}},
        LineCase{"nul bytes", std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}},
        LineCase{"lf rules: lone lf", "a\nb\r\nc\nd", {"a", "b", "c", "d"}, kLf},
        LineCase{"lf rules: crlf is one end", "ab\r\ncd\r\n", {"ab", "cd"}, kLf},
        LineCase{"lf rules: lf cr", "\n\r", {"", ""}, kLf},
        LineCase{"lf rules: cr lf lf", "a\r\n\nb", {"a", "", "b"}, kLf},
        LineCase{"longest 3", "abcdef\rgh\r\nijk", {"abc", "gh", "ijk"}, {.maxLineLength = 3}},
        LineCase{"longest 0", "ab\r\r\ncd", {"", "", ""}, {.maxLineLength = 0}}));

// A line past the longest length keeps its first bytes, and the rest of it, though read,
// is neither held nor taken for another line.
TEST(LineReaderTest, LineCutAtTheLongestLengthAcrossBlocks) {
  const std::string text(5 * LineReader::kBlockSize, 'y');
  MemoryInputFile file(text + "\nz\r\n", LineReader::kBlockSize);
  const LineRules rules{.loneLfEndsLine = true, .maxLineLength = 100};
  EXPECT_EQ(ReadAll(file, nullptr, rules), (std::vector<std::string>{std::string(100, 'y'), "z"}));
}

TEST(LineReaderTest, CrAtEndOfBlockPairsWithLfAtStartOfNext) {
  // One byte short of a block, so the CR is the block's last byte and the LF the next one's first.
  // Left unpaired, the LF would turn the last line into "\nlast".
  std::string text(LineReader::kBlockSize - 1, 'x');
  text += "\r\nlast";
  MemoryInputFile file(text, LineReader::kBlockSize);
  const std::vector<std::string> lines = ReadAll(file);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), LineReader::kBlockSize - 1);
  EXPECT_EQ(lines[1], "last");
}

TEST(LineReaderTest, LongLineSpansManyBlocks) {
  // The five extra bytes put the end of the line inside the fourth block.
  const std::string text(3 * LineReader::kBlockSize + 5, 'y');
  MemoryInputFile file(text + "\rz", LineReader::kBlockSize);
  EXPECT_EQ(ReadAll(file), (std::vector<std::string>{text, "z"}));
}

TEST(LineReaderTest, ReadsInBlocksNotBytes) {
  MemoryInputFile file(std::string(200000, 'a') + "\r\n", LineReader::kBlockSize);
  ReadAll(file);
  // Reading byte by byte would take some 200000 reads.
  EXPECT_LE(file.reads(), 5);
}

TEST(LineReaderTest, ReadErrorIsNotEndOfFile) {
  bool failed = false;
  // The error comes after all 6 bytes, so "cd" has been read but can't be known to be whole.
  MemoryInputFile broken("ab\r\ncd", 3, /*failAfter=*/6);
  // The complete first line is given; the second was cut short by the error.
  EXPECT_EQ(ReadAll(broken, &failed), (std::vector<std::string>{"ab"}));
  EXPECT_TRUE(failed);

  // The same bytes without the error: here the unfinished "cd" counts as the last line.
  MemoryInputFile whole("ab\r\ncd", 3);
  EXPECT_EQ(ReadAll(whole, &failed), (std::vector<std::string>{"ab", "cd"}));
  EXPECT_FALSE(failed);
}

TEST(LineReaderTest, ErrorAfterTrailingCrStillEndsThatLine) {
  bool failed = false;
  // A CR ends a line by itself, so "ab" is complete even though the error hides whether an LF
  // follows.
  MemoryInputFile file("ab\r", 3, /*failAfter=*/3);
  EXPECT_EQ(ReadAll(file, &failed), (std::vector<std::string>{"ab"}));
  EXPECT_TRUE(failed);
}

}  // namespace
}  // namespace pagetally::fs
