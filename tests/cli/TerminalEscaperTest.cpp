// SPDX-License-Identifier: MIT
#include "cli/TerminalEscaper.h"

#include <gtest/gtest.h>

#include <string>

namespace pagetally::cli {
namespace {

std::string Escaped(std::string_view text, std::size_t pieceSize) {
  TerminalEscaper escaper;
  std::string out;
  for (std::size_t start = 0; start < text.size(); start += pieceSize) {
    for (const char c : text.substr(start, pieceSize)) {
      escaper.Put(static_cast<unsigned char>(c), out);
    }
  }
  escaper.Finish(out);
  return out;
}

TEST(TerminalEscaper, ControlsAreEscapedAndEverythingElsePasses) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"img\\a b/c.gif", "img\\a b/c.gif"},
      {"line\n", "line\n"},
      {"\x1b]0;title\a", "\\x1b]0;title\\x07"},
      {"\x1b[2J", "\\x1b[2J"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\t\r\x7f\x1f", "\\x09\\x0d\\x7f\\x1f"},
      // CR LF ends a line (CSV's rows); a CR alone moves the cursor and is escaped.
      {"a,b\r\nc,d\r\n", "a,b\r\nc,d\r\n"},
      {"\r\r\n", "\\x0d\r\n"},
      {"x\r", "x\\x0d"},
      {"\r\x1b[2J", "\\x0d\\x1b[2J"},
      {"\xc2\r\n", "\xc2\r\n"},
      // C1 controls: as UTF-8, and as single bytes outside a UTF-8 sequence.
      {"\xc2\x9b"
       "2J",
       "\\u009b2J"},
      {"\xc2\x80\xc2\x9f", "\\u0080\\u009f"},
      {"\x9b"
       "2J",
       "\\x9b2J"},
      {"\x85", "\\x85"},
      // Printable UTF-8, whose continuation bytes may lie in the C1 range.
      {"\xc2\xa0\xc2\xbf", "\xc2\xa0\xc2\xbf"},
      {"\xd0\x96\xd0\xb6", "\xd0\x96\xd0\xb6"},
      {"\xe2\x80\x9c\xf0\x9f\x98\x80", "\xe2\x80\x9c\xf0\x9f\x98\x80"},
      // Invalid UTF-8 and 8-bit code pages pass, except bytes that would be C1 controls.
      {"\xc2", "\xc2"},
      {"\xc2"
       "a",
       "\xc2"
       "a"},
      {"\xc2\xc2\x9b", "\xc2\\u009b"},
      {"\xe2\x80\x9c\x9c", "\xe2\x80\x9c\\x9c"},
      {"\xcf\xf0\xe8\xe2\xe5\xf2", "\xcf\xf0\xe8\xe2\xe5\xf2"},
      {"\xff\xfe\xa0", "\xff\xfe\xa0"},
  };
  for (const Case& c : cases) {
    for (const std::size_t pieceSize : {std::size_t{1}, std::size_t{2}, std::size_t{64}}) {
      EXPECT_EQ(Escaped(c.text, pieceSize), c.shown) << c.shown << " in pieces of " << pieceSize;
    }
  }
}

}  // namespace
}  // namespace pagetally::cli
