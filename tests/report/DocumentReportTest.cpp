// SPDX-License-Identifier: MIT
#include "report/DocumentReport.h"

#include <gtest/gtest.h>

namespace pagetally::report {
namespace {

TEST(RelativeDrivePathTest, Table) {
  struct Case {
    const char* from;
    const char* to;
    const char* relative;
  };
  const Case cases[] = {
      {"C:\\site", "C:\\site\\index.html", "index.html"},
      {"C:\\site", "C:\\site\\img\\a.gif", "img/a.gif"},
      {"C:\\site\\pages", "C:\\site\\img\\a.gif", "../img/a.gif"},
      {"C:\\", "C:\\img\\a.gif", "img/a.gif"},
      {"C:\\a\\b", "C:\\top.gif", "../../top.gif"},
      {"C:\\site", "c:\\site\\a.gif", "a.gif"},          // the drive letter in either case
      {"C:\\Site", "C:\\site\\a.gif", "../site/a.gif"},  // names compare as spelt on disk
      {"C:\\site", "D:\\img\\a.gif", "D:/img/a.gif"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RelativeDrivePath(c.from, c.to), c.relative) << c.from << " " << c.to;
  }
}

}  // namespace
}  // namespace pagetally::report
