// SPDX-License-Identifier: MIT
#include "scan/EntrySplit.h"

#include <gtest/gtest.h>

namespace pagetally::scan {
namespace {

// iSL is the one-based position of the last slash of either kind, or 0. Above 1, the entry is cut
// after it: "img/logo.gif" gives 4, "img/" and "logo.gif", and the directory is the scan
// directory, a backslash and the prefix without its final slash. At 0 or 1 nothing is cut and no
// directory is set, so "/top.gif" stays whole, while "//x.gif" with 2 is split.
TEST(SplitEntryText, Table) {
  struct Case {
    const char* seekDir;
    const char* entry;
    int iSL;
    const char* fullFilePath;
    const char* dirName;  // null: no directory change
    const char* fileName;
  };
  const Case cases[] = {
      {"C:\\site", "index.html", 0, "", nullptr, "index.html"},
      {"C:\\site", "img/logo.gif", 4, "img/", "C:\\site\\img", "logo.gif"},
      {"C:\\site", "img\\small/a.gif", 10, "img\\small/", "C:\\site\\img\\small", "a.gif"},
      {"C:\\site", "../up.gif", 3, "../", "C:\\site\\..", "up.gif"},
      {"C:\\site", "/top.gif", 1, "", nullptr, "/top.gif"},
      {"C:\\site", "\\top.gif", 1, "", nullptr, "\\top.gif"},
      {"C:\\site", "pages/", 6, "pages/", "C:\\site\\pages", ""},
      {"C:\\site", "", 0, "", nullptr, ""},
      {"C:\\site", "/", 1, "", nullptr, "/"},
      {"C:\\site", "//x.gif", 2, "//", "C:\\site\\/", "x.gif"},
      {"C:\\site", "a/b\\c", 4, "a/b\\", "C:\\site\\a/b", "c"},
      {"C:\\site", "pages/../img/x.gif", 13, "pages/../img/", "C:\\site\\pages/../img", "x.gif"},
      {"C:\\", "img/logo.gif", 4, "img/", "C:\\\\img", "logo.gif"},
      {"C:\\", "index.html", 0, "", nullptr, "index.html"},
  };
  for (const auto& c : cases) {
    const EntrySplit split = SplitEntryText(c.seekDir, c.entry);
    EXPECT_EQ(split.iSL, c.iSL) << c.entry;
    EXPECT_EQ(split.fullFilePath, c.fullFilePath) << c.entry;
    EXPECT_EQ(split.fileName, c.fileName) << c.entry;
    if (c.dirName == nullptr) {
      EXPECT_FALSE(split.dirName.has_value()) << c.entry;
    } else {
      // The substitute text makes a missing directory fail as a plain mismatch instead of reading
      // an empty optional.
      EXPECT_EQ(split.dirName.value_or("<none>"), c.dirName) << c.entry;
    }
  }
}

}  // namespace
}  // namespace pagetally::scan
