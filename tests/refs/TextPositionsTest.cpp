// SPDX-License-Identifier: MIT
#include "refs/TextPositions.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace pagetally::refs
