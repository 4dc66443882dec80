// SPDX-License-Identifier: MIT
// Budget files as their users write them for the web page budgets of browser audits: the
// paths match as those budgets' documentation shows, the last matching budget applies,
// sizes are kilobytes of 1024 bytes, and what the format does not know is refused.
#include "report/BudgetFile.h"

#include <gtest/gtest.h>

#include <string>

namespace pagetally::report {
namespace {

// The documentation's own example: one budget for every page, then a larger script
// budget for the checkout, with timings and first-party hosts, which need a browser.
const char* const kDocumented = R"([
  {
    "path": "/*",
    "timings": [{"metric": "interactive", "budget": 5000},
                {"metric": "first-meaningful-paint", "budget": 2000}],
    "resourceSizes": [{"resourceType": "total", "budget": 500},
                      {"resourceType": "script", "budget": 150}],
    "resourceCounts": [{"resourceType": "third-party", "budget": 100}]
  },
  {
    "options": {"firstPartyHostnames": ["*.my-site.com", "my-site.cdn.com"]},
    "path": "/checkout",
    "resourceSizes": [{"resourceType": "script", "budget": 200}]
  }
])";

// A pattern matches from the start of the path and may stop before its end, with letter case
// significant. "*" stands for a run of characters, and "$" ties the pattern to the end of the
// path.
TEST(BudgetFileTest, PathsMatchLikeRobotsTxt) {
  struct Case {
    const char* pattern;
    const char* path;
    bool matches;
  };
  const Case cases[] = {
      {"/", "/", true},
      {"/", "/fish/salmon.html", true},
      {"/fish", "/fish", true},
      {"/fish", "/fish.html", true},
      {"/fish", "/fish/salmon.html", true},
      {"/fish", "/fishheads", true},
      {"/fish", "/Fish.asp", false},
      {"/fish", "/catfish", false},
      {"/fish/", "/fish/", true},
      {"/fish/", "/fish/salmon.htm", true},
      {"/fish/", "/fish", false},
      {"/*.php", "/index.php", true},
      {"/*.php", "/folder/filename.php", true},
      {"/*.php", "/folder/filename.php?parameters", true},
      {"/*.php", "/", false},
      {"/*.php", "/windows.PHP", false},
      {"/*.php$", "/filename.php", true},
      {"/*.php$", "/folder/filename.php", true},
      {"/*.php$", "/filename.php?parameters", false},
      {"/*.php$", "/filename.php/", false},
      {"/*.php$", "/filename.php5", false},
      {"/fish*.php", "/fish.php", true},
      {"/fish*.php", "/fishheads/catfish.php?parameters", true},
      {"/fish*.php", "/Fish.PHP", false},
      {"/index.html$", "/index.html", true},
      {"/index.html$", "/news/index.html", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BudgetPathMatches(c.pattern, c.path), c.matches) << c.pattern << " " << c.path;
  }
}

// BudgetFor returns a pointer to one budget inside the parsed file. The checks therefore compare
// addresses, and the parsed file has to outlive the pointers. The chosen budget stands alone:
// nothing is merged in from other budgets that match too.
TEST(BudgetFileTest, TheLastMatchingBudgetApplies) {
  const ParsedBudgetFile parsed = ParseBudgetFile(kDocumented);
  // An assertion, because the lines below index into budgets, which is empty after an error.
  ASSERT_EQ(parsed.error, "");
  // Timings are accepted, and the file only has to tell that it had some.
  EXPECT_TRUE(parsed.file.hasTimings);
  const BudgetFile& file = parsed.file;
  ASSERT_EQ(file.budgets.size(), 2u);
  // Kilobytes of 1024 bytes.
  EXPECT_EQ(file.budgets[0].sizes[0].type, "total");
  // 500 kilobytes become 512000 bytes.
  EXPECT_EQ(file.budgets[0].sizes[0].limit, 500u * 1024);
  // Counts are plain numbers and are not multiplied by 1024.
  EXPECT_EQ(file.budgets[0].counts[0].limit, 100u);
  EXPECT_EQ(BudgetFor(file, "/index.html"), &file.budgets[0]);
  EXPECT_EQ(BudgetFor(file, "/checkout"), &file.budgets[1]);
  // The pattern has no "$", so it covers what lies below /checkout too.
  EXPECT_EQ(BudgetFor(file, "/checkout/pay.html"), &file.budgets[1]);
  // A budget without a path applies to every page; one that matches no page, to none.
  const ParsedBudgetFile narrow = ParseBudgetFile(
      R"([{"resourceSizes": [{"resourceType": "image", "budget": 0.5}]},
          {"path": "/shop/", "resourceCounts": [{"resourceType": "font", "budget": 2}]}])");
  ASSERT_EQ(narrow.error, "");
  // A budget may be a fraction of a kilobyte: 0.5 * 1024 is 512 bytes.
  EXPECT_EQ(narrow.file.budgets[0].sizes[0].limit, 512u);
  EXPECT_EQ(BudgetFor(narrow.file, "/index.html"), &narrow.file.budgets[0]);
  // The budget without a path matches here too, and again the later one is taken.
  EXPECT_EQ(BudgetFor(narrow.file, "/shop/a.html"), &narrow.file.budgets[1]);
  const ParsedBudgetFile none = ParseBudgetFile(R"([{"path": "/blog/"}])");
  // A null pointer means that no budget applies to the page, which callers must check for.
  EXPECT_EQ(BudgetFor(none.file, "/index.html"), nullptr);
}

// Refusing unknown members and types keeps a misspelt limit, such as 'scripts', from being
// silently ignored. Each message says where the trouble lies, so that it can be found in a long
// file.
TEST(BudgetFileTest, WhatTheFormatDoesNotKnowIsAnError) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Budgets are counted from 1 and the items of their arrays from 0, so "budget
  // 2.resourceSizes[0]" is the first size of the second budget. A path that breaks the rules is
  // quoted whole, and the same message serves a missing "/", a second "*" and a "$" before the
  // end.
  const Case cases[] = {
      {"{}", "is not an array of budgets"},
      {"[1", "is not JSON"},
      {R"([{"paths": "/"}])", "budget 1 has the unknown member 'paths'"},
      {R"([{}, {"resourceSizes": [{"resourceType": "scripts", "budget": 1}]}])",
       "budget 2.resourceSizes[0]: unknown resource type 'scripts'; the types are document, "
       "font, image, media, other, script, stylesheet, third-party and total"},
      {R"([{"resourceCounts": [{"resourceType": "font", "budget": 1, "max": 2}]}])",
       "budget 1.resourceCounts[0] has the unknown member 'max'"},
      {R"([{"resourceSizes": [{"resourceType": "font", "budget": "1"}]}])",
       "budget 1.resourceSizes[0]: 'budget' must be a number of 0 or more"},
      {R"([{"resourceSizes": [{"resourceType": "font", "budget": -1}]}])",
       "budget 1.resourceSizes[0]: 'budget' must be a number of 0 or more"},
      {R"([{"resourceSizes": [{"resourceType": "font"}]}])",
       "budget 1.resourceSizes[0] has no 'budget'"},
      {R"([{"resourceSizes": [{"resourceType": "font", "budget": 1},
                              {"resourceType": "font", "budget": 2}]}])",
       "budget 1.resourceSizes names 'font' twice"},
      {R"([{"path": "index.html"}])",
       "budget 1: the path 'index.html' must start with '/', with at most one '*' and a '$' "
       "only at its end"},
      {R"([{"path": "/*/*.js"}])",
       "budget 1: the path '/*/*.js' must start with '/', with at most one '*' and a '$' only "
       "at its end"},
      {R"([{"path": "/a$b"}])",
       "budget 1: the path '/a$b' must start with '/', with at most one '*' and a '$' only at "
       "its end"},
      {R"([{"timings": [{"metric": "interactive"}]}])", "budget 1.timings[0] has no 'budget'"},
      {R"([{"options": {"firstPartyHosts": []}}])",
       "budget 1.options has the unknown member 'firstPartyHosts'"},
  };
  for (const Case& c : cases) {
    const ParsedBudgetFile parsed = ParseBudgetFile(c.text);
    EXPECT_EQ(parsed.error, c.error) << c.text;
    // One error discards the whole file: in the 'scripts' case the first budget, {}, is valid and
    // still is not returned.
    EXPECT_TRUE(parsed.file.budgets.empty()) << c.text;
  }
}

}  // namespace
}  // namespace pagetally::report
