// SPDX-License-Identifier: MIT
// Addresses read as a browser reads them, from a page in the folder "news/2001" of the
// site: each case an address and where it leads, as the path relative to the page's folder
// that the scan looks up.
#include "refs/PageAddress.h"

#include <gtest/gtest.h>

#include <string>

namespace pagetally::refs {
namespace {

const AddressBase kPage{false, {"news", "2001"}, {}};

std::string Resolved(std::string_view address, const AddressBase& base = kPage) {
  const PageAddress resolved = ResolveAddress(address, base);
  switch (resolved.kind) {
    case PageAddress::Kind::None:
      return "(none)";
    case PageAddress::Kind::External:
      return "(external)";
    case PageAddress::Kind::Local:
      break;
  }
  return RelativePath(resolved.path, kPage.folder) + (resolved.backslash ? " (backslash)" : "");
}

TEST(PageAddressTest, ReadAsABrowserReadsThem) {
  struct Case {
    std::string_view address;
    std::string_view resolved;
  };
  const Case cases[] = {
      {"a.gif", "a.gif"},
      {"img/my%20pic.gif", "img/my pic.gif"},
      {"s.css?v=3", "s.css"},
      {"a.gif#top", "a.gif"},
      {"fon(1).gif", "fon(1).gif"},
      {"  \t a.gif \n", "a.gif"},
      {"im\ng/a\t.gif", "img/a.gif"},  // tabs and newlines inside are dropped
      {"../../img/a.gif", "../../img/a.gif"},
      {"../../../../a.gif", "../../a.gif"},  // never above the root
      {"/assets/site.css", "../../assets/site.css"},
      {"/news/2001/b.html", "b.html"},
      {"./x/../y/./z.gif", "y/z.gif"},
      {"x/%2e%2E/y.gif", "y.gif"},  // escaped dots are dots
      {"x/.%2e", ""},               // the page's folder, as "x/../" is
      {"img\\a.gif", "img/a.gif (backslash)"},
      {"caf%C3%A9.gif", "caf\xC3\xA9.gif"},
      {"caf%E9.gif", "caf\xE9.gif"},  // bytes that are no UTF-8 stay bytes
      {"100%.gif", "100%.gif"},
      {"http://example.com/a.gif", "(external)"},
      {"HTTPS://example.com/", "(external)"},
      {"//cdn.example/a.js", "(external)"},
      {"\\\\cdn.example\\a.js", "(external)"},
      {"mailto:a@b.c", "(external)"},
      {"javascript:void(0)", "(external)"},
      {"data:image/png;base64,AAAA", "(external)"},
      {"ftp://ftp.example/f.zip", "(external)"},
      {"C:\\site\\a.gif", "(external)"},  // a drive letter reads as a scheme
      {"", "(none)"},
      {"#top", "(none)"},
      {"?page=2", "(none)"},
      {"   ", "(none)"},
  };
  for (const Case& c : cases) EXPECT_EQ(Resolved(c.address), c.resolved) << c.address;
}

TEST(PageAddressTest, TheBaseOfAPage) {
  struct Case {
    std::string_view href;
    std::string_view address;
    std::string_view resolved;
  };
  const Case cases[] = {
      {"/shared/", "a.gif", "../../shared/a.gif"},
      {"/shared/index.html", "a.gif", "../../shared/a.gif"},
      {"../", "a.gif", "../a.gif"},
      {"sub/page.html", "a.gif", "sub/a.gif"},
      {"#x", "a.gif", "a.gif"},  // the page's own address: nothing changes
      {"http://www.example.com/", "a.gif", "(external)"},
      {"http://www.example.com/", "//cdn/a.gif", "(external)"},
      {"http://www.example.com/", "#top", "(none)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Resolved(c.address, BaseOf(c.href, kPage)), c.resolved) << c.href << " " << c.address;
  }
}

TEST(PageAddressTest, FoldersOfPaths) {
  EXPECT_EQ(FolderOfPath("news/2001/a.html"), (SitePath{"news", "2001"}));
  EXPECT_EQ(FolderOfPath("news\\2001\\"), (SitePath{"news", "2001"}));
  EXPECT_EQ(FolderOfPath("a/../b/./c//d.css"), (SitePath{"b", "c"}));
  EXPECT_EQ(FolderOfPath("../../x.css"), SitePath{});
  EXPECT_EQ(FolderOfPath("index.html"), SitePath{});
}

}  // namespace
}  // namespace pagetally::refs
