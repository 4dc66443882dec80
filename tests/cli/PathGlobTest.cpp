// SPDX-License-Identifier: MIT
// --exclude's patterns: "*" and "?" within a name, "**" for any folders, the whole path.
#include "cli/PathGlob.h"

#include <gtest/gtest.h>

namespace pagetally::cli {
namespace {

TEST(PathGlobTest, Cases) {
  struct Case {
    const char* pattern;
    const char* path;
    bool matches;
  };
  const Case cases[] = {
      {"**/_vti_cnf/**", "_vti_cnf/index.htm", true},
      {"**/_vti_cnf/**", "news/_vti_cnf/a.htm", true},
      {"**/_vti_cnf/**", "news/a.htm", false},
      {"**/_vti_cnf/**", "news/_vti_cnf.htm", false},
      {"drafts/*.html", "drafts/a.html", true},
      {"drafts/*.html", "drafts/old/a.html", false},
      {"drafts/**", "drafts/old/a.html", true},
      {"*.php", "index.php", true},
      {"*.php", "news/index.php", false},
      {"**/*.php", "news/index.php", true},
      {"**/*.php", "index.php", true},
      {"news/?.html", "news/a.html", true},
      {"news/?.html", "news/ab.html", false},
      {"news/a*b*.html", "news/axxbyy.html", true},
      {"news/a*b*.html", "news/axxcyy.html", false},
      {"News/a.html", "news/a.html", false},  // byte for byte
      {"**", "any/where.html", true},
  };
  for (const Case& c : cases) {
    // Pattern and path are both printed on failure, since several rows share one pattern and
    // differ only in the path.
    EXPECT_EQ(PathGlobMatches(c.pattern, c.path), c.matches) << c.pattern << " " << c.path;
  }
}

}  // namespace
}  // namespace pagetally::cli
