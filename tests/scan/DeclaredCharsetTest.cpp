// SPDX-License-Identifier: MIT
#include "scan/DeclaredCharset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "tests/support/InputFiles.h"

namespace pagetally::scan {
namespace {

TEST(DeclaredCharsetTest, FindsTheCharsetOfTheFirstMetaTagThatHasOne) {
  struct Case {
    std::string head;
    std::string charset;
  };
  // A meta tag without a charset does not end the search, so the one after name=x is still found.
  // The word charset as the value of name declares nothing, nor does charset= in the text after
  // the tag.
  const Case cases[] = {
      {"<meta charset=\"windows-1251\">", "windows-1251"},
      {"<META CHARSET='koi8-r'/>", "koi8-r"},
      {"<meta charset = iso-8859-1 >", "iso-8859-1"},
      {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">",
       "windows-1252"},
      {"<Meta Content='text/html;Charset=cp866'>", "cp866"},
      {"<meta name=x><meta charset=utf-8>", "utf-8"},
      {"<p>charset=windows-1251</p>", ""},  // outside a meta tag
      {"<meta name=charset><p>charset=x", ""},
      {"<meta charset=>", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DeclaredCharset(c.head), c.charset) << c.head;
}

// A known single-byte charset wins over the interface language, so latin1 gives windows-1252 even
// under Russian. With utf-8, an empty name or an unknown one, the language decides: windows-1251
// for Russian, windows-1252 for English.
TEST(DeclaredCharsetTest, NamesAreReadInTheDeclaredOrTheInterfacesCodePage) {
  EXPECT_EQ(CodePageForNames("windows-1251", "English"), "windows-1251");
  EXPECT_EQ(CodePageForNames("latin1", "Russian"), "windows-1252");
  EXPECT_EQ(CodePageForNames("utf-8", "Russian"), "windows-1251");
  EXPECT_EQ(CodePageForNames("", "Russian"), "windows-1251");
  EXPECT_EQ(CodePageForNames("bogus", "English"), "windows-1252");
}

TEST(DeclaredCharsetTest, RecordingKeepsOnlyTheHeadAndPassesEveryByte) {
  std::string document(3000, 'x');
  document.replace(100, 27, "<meta charset=windows-1251>");
  document.replace(1500, 21, "<meta charset=koi8-r>");
  testsupport::MemoryInputFile inner(document, 700);
  HeadRecordingFile recording(inner);
  std::string read;
  char buffer[700];
  // Zero ends the loop at the end of the file and a negative result ends it on an error; a read
  // cut short would then show in the comparison with the document.
  for (std::int64_t n; (n = recording.Read(buffer, sizeof buffer)) > 0;) {
    read.append(buffer, static_cast<std::size_t>(n));
  }
  EXPECT_EQ(read, document);
  EXPECT_EQ(recording.head(), document.substr(0, kCharsetHeadBytes));
  // The koi8-r tag at 1500 must not replace the earlier one at 100.
  EXPECT_EQ(DeclaredCharset(recording.head()), "windows-1251");
}

TEST(DeclaredCharsetTest, RecordingSeesTheHeadOfAFileReadAtOffsets) {
  // Threads that search stretches of a large file read it in any order, none of them
  // necessarily from its start.
  std::string document(5000, 'y');
  document.replace(900, 25, "<meta charset=\"koi8-r\">");
  testsupport::MemoryInputFile inner(document, 300);
  HeadRecordingFile recording(inner);
  // Reading at offsets is optional for a file, so it is asked for before ReadAt is used.
  ASSERT_TRUE(recording.CanReadAt());
  char buffer[300];
  // These reads cover 600 to 1199 and 150 to 449 near the start, but never bytes 0 to 149 or 450
  // to 599. The head must still come out complete and in file order, so it cannot be built just by
  // appending what callers read.
  for (std::uint64_t from : {4800u, 600u, 900u, 150u}) {
    ASSERT_GT(recording.ReadAt(from, buffer, sizeof buffer), 0);
  }
  EXPECT_EQ(recording.head(), document.substr(0, kCharsetHeadBytes));
  EXPECT_EQ(DeclaredCharset(recording.head()), "koi8-r");
}

}  // namespace
}  // namespace pagetally::scan
