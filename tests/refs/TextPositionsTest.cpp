// SPDX-License-Identifier: MIT
#include "refs/TextPositions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pagetally::refs {
namespace {

// Each case: the text, whether it is UTF-8, an offset, and the line and column an editor
// shows there.
TEST(TextPositionsTest, LinesAndColumnsAsAnEditorShowsThem) {
  struct Case {
    std::string text;
    bool utf8;
    std::size_t offset;
    TextPosition at;
  };
  const Case cases[] = {
      {"abc", true, 0, {1, 1}},
      {"abc", true, 2, {1, 3}},
      {"a\nb\nc", true, 4, {3, 1}},      // LF
      {"a\r\nb\r\nc", true, 6, {3, 1}},  // CR LF is one line end
      {"a\rb\rc", true, 4, {3, 1}},      // and so is a lone CR
      {"a\r\n\rb", true, 4, {3, 1}},
      {"\xD0\xBA\xD0\xB0x", true, 4, {1, 3}},  // two Cyrillic letters in UTF-8
      {"\xEA\xE0x", false, 2, {1, 3}},         // and in windows-1251
      {"abc", true, 99, {1, 4}},               // past the end: at the end
  };
  for (const Case& c : cases) {
    TextPositions positions(c.text, c.utf8);
    const TextPosition at = positions.At(c.offset);
    EXPECT_EQ(at.line, c.at.line) << c.text << " @" << c.offset;
    EXPECT_EQ(at.column, c.at.column) << c.text << " @" << c.offset;
  }
}

TEST(TextPositionsTest, AskedOutOfOrder) {
  TextPositions positions("a\nb\nc", true);
  EXPECT_EQ(positions.At(4).line, 3u);
  EXPECT_EQ(positions.At(2).line, 2u);
  EXPECT_EQ(positions.At(2).column, 1u);
}

// Going back gives what reading from the start gives, at every offset of a text that holds
// each kind of line end and characters of several bytes.
TEST(TextPositionsTest, BackwardsAsFromTheStart) {
  const std::string text =
      "ab\r\n\xD0\xBA"
      "c\rd\n\ne\r\r\nf\xD0\xB0";
  std::vector<TextPosition> expected;
  for (std::size_t offset = 0; offset <= text.size(); ++offset) {
    expected.push_back(TextPositions(text, true).At(offset));
  }
  for (std::size_t from = 0; from <= text.size(); ++from) {
    for (std::size_t to = 0; to < from; ++to) {
      TextPositions positions(text, true);
      positions.At(from);
      const TextPosition at = positions.At(to);
      EXPECT_EQ(at.line, expected[to].line) << from << " -> " << to;
      EXPECT_EQ(at.column, expected[to].column) << from << " -> " << to;
      EXPECT_EQ(positions.At(from).column, expected[from].column) << to << " -> " << from;
    }
  }
}

}  // namespace
}  // namespace pagetally::refs
