// SPDX-License-Identifier: MIT
#include "refs/LocalAddress.h"

#include <gtest/gtest.h>

namespace pagetally::refs {
namespace {

// Outer blanks, the query and the fragment go and valid escapes are decoded, but dot segments
// stay: "../css/site.css?v=3" gives "../css/site.css", as no page folder is passed in to resolve
// them against.
TEST(LocalAddressTest, TableOfCases) {
  struct Case {
    std::string address;
    // Empty for an address with a scheme or a leading "//", and where nothing stands before "?" or
    // "#"; an empty string would not compare equal to it.
    std::optional<std::string> local;
  };
  const Case cases[] = {
      {"img/a.png", "img/a.png"},
      {"  img/a.png\n", "img/a.png"},
      {"../css/site.css?v=3", "../css/site.css"},
      {"sprite.svg#icon", "sprite.svg"},
      {"a%20b.png", "a b.png"},
      {"100%.png", "100%.png"},  // no escape: kept
      {"%zz.png", "%zz.png"},
      {"/root.css", "/root.css"},
      {"./a.js", "./a.js"},
      {"http://example.org/a.png", std::nullopt},
      {"HTTPS://example.org/a.png", std::nullopt},
      {"data:image/png;base64,AAAA", std::nullopt},
      {"mailto:a@b", std::nullopt},
      {"c:/windows/a.png", std::nullopt},
      {"//cdn.example.org/a.js", std::nullopt},
      {"#top", std::nullopt},
      {"?q=1", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"a:b/c.png", std::nullopt},     // a scheme by its form
      {"dir/a:b.png", "dir/a:b.png"},  // a colon after a "/" is no scheme
  };
  // A mismatch does not stop the loop, so the streamed address tells which rows failed.
  for (const Case& c : cases) EXPECT_EQ(LocalAddress(c.address), c.local) << c.address;
}

}  // namespace
}  // namespace pagetally::refs
