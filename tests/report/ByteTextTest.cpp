// SPDX-License-Identifier: MIT
#include "report/ByteText.h"

#include <gtest/gtest.h>

namespace pagetally::report {
namespace {

// The same bytes go through three functions: a test for UTF-8, a form for output that must be
// UTF-8, and a form in which odd bytes can be seen.
TEST(ByteTextTest, Table) {
  struct Case {
    std::string bytes;
    bool utf8;
    std::string replaced;
    std::string visible;
  };
  // Each bad byte is replaced by its own U+FFFD, so the two bytes of a character cut short give
  // two. Control characters are valid UTF-8 and pass the replacement unchanged, but the visible
  // form escapes them.
  const Case cases[] = {
      {"plain.gif", true, "plain.gif", "plain.gif"},
      {"\xd1\x84\xd0\xbe\xd1\x82\xd0\xbe.jpg", true, "\xd1\x84\xd0\xbe\xd1\x82\xd0\xbe.jpg",
       "\xd1\x84\xd0\xbe\xd1\x82\xd0\xbe.jpg"},
      {"f\xf8rs.gif", false, "f\xef\xbf\xbdrs.gif", "f\\xf8rs.gif"},
      {"\xc0\xaf", false, "\xef\xbf\xbd\xef\xbf\xbd", "\\xc0\\xaf"},  // overlong "/"
      {"\xed\xa0\x80", false, "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd",
       "\\xed\\xa0\\x80"},  // surrogate
      {"\xf4\x90\x80\x80", false, "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd",
       "\\xf4\\x90\\x80\\x80"},                                       // past U+10FFFF
      {"\xe2\x82", false, "\xef\xbf\xbd\xef\xbf\xbd", "\\xe2\\x82"},  // cut short
      {"\xf0\x9f\x99\x82", true, "\xf0\x9f\x99\x82", "\xf0\x9f\x99\x82"},
      {"a\nb\x1b\x7f", true, "a\nb\x1b\x7f", "a\\x0ab\\x1b\\x7f"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsUtf8(c.bytes), c.utf8) << c.visible;
    EXPECT_EQ(Utf8OrReplacement(c.bytes), c.replaced) << c.visible;
    EXPECT_EQ(VisibleText(c.bytes), c.visible) << c.visible;
  }
  // Two lowercase digits for each byte, plain ASCII included: 61, 2c, e9.
  EXPECT_EQ(HexBytes("a,\xe9"), "612ce9");
}

}  // namespace
}  // namespace pagetally::report
