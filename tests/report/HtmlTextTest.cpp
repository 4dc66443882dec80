// SPDX-License-Identifier: MIT
#include "report/HtmlText.h"

#include <gtest/gtest.h>

namespace pagetally::report {
namespace {

TEST(HtmlTextTest, MarkupAndOddBytesBecomeText) {
  struct Case {
    std::string_view bytes;
    std::string_view html;
  };
  // An ampersand is escaped even where the name already looks like an entity, so "&amp;" in a name
  // is shown as those five characters. Bytes that are not UTF-8 and control characters become
  // visible \x escapes.
  const Case cases[] = {
      {"img/a.gif", "img/a.gif"},
      {"\"><script>alert(1)</script>.gif", "&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;.gif"},
      {"a'b&amp;c", "a&#39;b&amp;amp;c"},
      {"Фото.jpg", "Фото.jpg"},
      {"\xcf\xf0\xe8.gif", "\\xcf\\xf0\\xe8.gif"},  // cp1251 bytes, not UTF-8
      {"a\nb\x7f", "a\\x0ab\\x7f"},
  };
  for (const Case& c : cases) EXPECT_EQ(HtmlText(c.bytes), c.html) << c.bytes;
}

TEST(HtmlTextTest, CutsWholeCharacters) {
  struct Case {
    std::string_view bytes;
    std::size_t points;
    std::string_view html;
  };
  // The ellipsis counts towards the limit: 5 points leave four letters of "logo.gif" and the mark.
  // An entity counts as the one character it shows, so "<b>" cut to 2 keeps "&lt;" whole.
  const Case cases[] = {
      {"logo.gif", 8, "logo.gif"}, {"logo.gif", 5, "logo…"}, {"logo.gif", 1, "…"},
      {"logo.gif", 0, ""},         {"Картинка", 4, "Кар…"},  {"<b>", 2, "&lt;…"},
      {"\x01xy", 3, "\\x…"},  // the escape counts as what is seen
  };
  for (const Case& c : cases) EXPECT_EQ(HtmlTextCut(c.bytes, c.points), c.html) << c.bytes;
}

// Groups of three are split by U+202F, a narrow space at which a line does not break.
TEST(HtmlTextTest, GroupedDigits) {
  EXPECT_EQ(GroupedDigits(0), "0");
  EXPECT_EQ(GroupedDigits(999), "999");
  EXPECT_EQ(GroupedDigits(1000), "1\u202f000");
  EXPECT_EQ(GroupedDigits(1234567), "1\u202f234\u202f567");
}

}  // namespace
}  // namespace pagetally::report
