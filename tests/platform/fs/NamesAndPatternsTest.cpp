// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "tests/support/PrintableName.h"

#include "platform/fs/CodePage.h"
#include "platform/fs/DosAttributes.h"
#include "platform/fs/NameFolding.h"
#include "platform/fs/Wildcard.h"

namespace pagetally::fs {
namespace {

struct PatternCase {
  const char* name;
  const char* pattern;
  bool matches;
};

void PrintTo(const PatternCase& c, std::ostream* out) {
  *out << testsupport::PrintableName(c.name) << "_vs_" << testsupport::PrintableName(c.pattern);
}

class PatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(PatternTest, Matches) {
  const PatternCase& c = GetParam();
  EXPECT_EQ(Pattern(c.pattern).MatchesKey(CompareKey(c.name)), c.matches)
      << "name '" << c.name << "' pattern '" << c.pattern << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Table, PatternTest,
    ::testing::Values(
        PatternCase{"index.html", "*.html", true}, PatternCase{"INDEX.HTML", "*.html", true},
        PatternCase{"index.htm", "*.html", false}, PatternCase{"index.html.bak", "*.html", false},
        PatternCase{"a.html", "?.html", true}, PatternCase{".html", "?.html", false},
        PatternCase{"ab.html", "?.html", false},
        // "?" is one character, not one byte.
        PatternCase{"ф.html", "?.html", true}, PatternCase{"Фото.JPG", "фото.jpg", true},
        PatternCase{"Фото.jpg", "????.jpg", true}, PatternCase{"Élan.txt", "é*", true},
        PatternCase{"anything", "*", true}, PatternCase{"a.b.c", "*.*", true},
        PatternCase{"noext", "*.*", true}, PatternCase{"read.me", "read.*", true},
        PatternCase{"read", "read.*", true}, PatternCase{"reader", "read.*", false},
        PatternCase{"noext", "*.", true}, PatternCase{"has.ext", "*.", false},
        PatternCase{"abc", "a*c", true}, PatternCase{"abcbc", "a*bc", true},
        PatternCase{"abcb", "a*bc", false},
        PatternCase{"aaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*c", false},
        // Bytes that are not UTF-8 are compared as they are, one character each.
        PatternCase{"\xff\xfe.txt", "??.txt", true}, PatternCase{"\xff.txt", "\xff.TXT", true},
        PatternCase{"\xfe.txt", "\xff.txt", false},
        // One rule for names and patterns: what a plain name finds, its pattern finds too.
        PatternCase{"photo\xe9.jpg", "PHOTO\xe9.*", true},
        PatternCase{"photo\xe9.jpg", "PHOTO?.JPG", true},
        PatternCase{"straße.gif", "strasse.gi?", false},
        PatternCase{"STRASSE.GIF", "strasse.gi?", true},
        PatternCase{"file.txt", "\xef\xac\x81*", false}, PatternCase{"k.txt", "\u212A.*", false}));

TEST(NameFoldingTest, ComparesByEachCharactersSimpleUpperCase) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"Фото.jpg", "фото.JPG", true},
      {"ÉLAN", "élan", true},
      {"ΆΛΦΑ", "άλφα", true},
      {"фото", "фото2", false},
      {"e", "é", false},
      // Full case folding would join these; a Windows volume keeps them apart.
      {"STRASSE", "straße", false},
      {"ﬁle.txt", "file.txt", false},
      {"\u212A", "k", false},
      {"\u212A", "K", false},
      // Only mappings that lead back count, and nothing beyond the BMP, as on a volume.
      {"\u0131.gif", "I.GIF", false},
      {"\u03C3\u03C2", "\u03A3\u03A3", false},
      {"\u03C3", "\u03A3", true},
      {"\u00B5m", "\u039CM", false},
      {"\u01C6", "\u01C4", true},
      {"\u01C5", "\u01C4", false},
      {"\U00010428", "\U00010400", false},
      // An NTFS volume's table holds the pairs of Unicode 5.1, both of whose letters it had
      // (ɑ and Ɑ, Glagolitic ⰰ and Ⰰ), and none made later (ɒ and Ɒ of Unicode 5.2, the
      // Cherokee small letters, Georgian Mtavruli).
      {"\u0251", "\u2C6D", true},
      {"\u2C30.gif", "\u2C00.GIF", true},
      {"\u0252", "\u2C70", false},
      {"\u0525", "\u0524", false},
      {"\uAB70", "\u13A0", false},
      {"\u13F8", "\u13F0", false},
      {"\u10D0\u10D1.gif", "\u1C90\u1C91.GIF", false},
      {"\u10D0\u10D1.gif", "\u10D0\u10D1.GIF", true},
      // Bytes that are not UTF-8 compare as they are; the letters around them still ignore case.
      {"A\xc3", "a\xc3", true},
      {"photo\xe9.jpg", "PHOTO\xe9.JPG", true},
      {"photo\xe9.jpg", "photo\xc9.jpg", false},
      {"\xc3", "\xc3\xa9", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareKey(c.a) == CompareKey(c.b), c.same)
        << testsupport::PrintableName(c.a) << " / " << testsupport::PrintableName(c.b);
  }
  EXPECT_FALSE(IsValidUtf8("\xc3"));
  // Long ASCII runs are passed over in blocks, before and after other characters; what
  // follows them is still decoded.
  const std::string longRun(70, 'a');
  for (const std::string& run : {std::string(), std::string("sub/../"), std::string("img/abc/"),
                                 std::string("sub/../sub/../"), longRun, "\xd1\x84" + longRun,
                                 longRun + "\xd1\x84" + longRun}) {
    EXPECT_TRUE(IsValidUtf8(run + "\xd1\x84.gif")) << run;
    EXPECT_FALSE(IsValidUtf8(run + "\xf4\xee.gif")) << run;
    EXPECT_FALSE(IsValidUtf8(run + "\xd1")) << run;
    EXPECT_FALSE(IsValidUtf8(run + "\xd1" + longRun)) << run;
  }
  EXPECT_EQ(CompareKey("a\xc3"
                       "b"),
            "A\xc3"
            "B");
}

TEST(NameFoldingTest, ListingOrderIgnoresCaseThenUsesBytes) {
  std::vector<std::string> names{"b", "Фото", "A", "a", "B", "фото", "c"};
  SortIgnoringCase(names);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "a", "B", "b", "c", "Фото", "фото"}));
}

TEST(CodePageTest, LabelsOfOneByteCodePages) {
  EXPECT_EQ(SingleByteCodePage("windows-1251"), "windows-1251");
  EXPECT_EQ(SingleByteCodePage("KOI8-R"), "KOI8-R");
  EXPECT_EQ(SingleByteCodePage("ISO-8859-1"), "windows-1252");
  EXPECT_EQ(SingleByteCodePage("us-ascii"), "windows-1252");
  for (const char* none : {"utf-8", "UTF-16", "shift_jis", "gb2312", "", "no-such-charset"}) {
    EXPECT_EQ(SingleByteCodePage(none), "") << none;
  }
}

TEST(CodePageTest, DecodesOnlyTheBytesThatAreNotUtf8) {
  struct Case {
    const char* text;
    const char* codePage;
    const char* decoded;
  };
  const Case cases[] = {
      {"\xf4\xee\xf2\xee.jpg", "windows-1251", "фото.jpg"},
      {"\xd4\xee\xf2\xee.JPG", "windows-1251", "Фото.JPG"},
      {"fors\xf8k/a.gif", "windows-1252", "forsøk/a.gif"},
      {"\xc6\xcf\xd4\xcf", "koi8-r", "фото"},
      // Valid UTF-8 stays, the bytes around it are decoded.
      {"фото/\xf4\xee\xf2\xee", "windows-1251", "фото/фото"},
      {"caf\xe9", "utf-8", "caf\xe9"},
      {"caf\xe9", "", "caf\xe9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeLegacyBytes(c.text, c.codePage), c.decoded)
        << testsupport::PrintableName(c.text) << " in " << c.codePage;
  }
}

TEST(DosAttributesTest, ParsesTheLeadingHexWordOfBothForms) {
  struct Case {
    std::string value;
    std::optional<std::uint32_t> word;
  };
  const Case cases[] = {
      {"0x2", 0x2},
      {"0x22", 0x22},
      {"0X4", 0x4},
      {"0x20", 0x20},
      {std::string("0x12\0\x03\0\x03\0\0\0", 11), 0x12},  // binary form: text, NUL, blob
      {"0x", std::nullopt},
      {"2", std::nullopt},
      {"", std::nullopt},
      {"junk", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseDosAttributes(c.value), c.word) << c.value;
}

}  // namespace
}  // namespace pagetally::fs
