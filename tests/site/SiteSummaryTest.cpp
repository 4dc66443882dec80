// SPDX-License-Identifier: MIT
#include "site/SiteSummary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace pagetally::site {
namespace {

// Builds a scan result by hand, without a file system or a scan, so that each test sets exactly
// the totals and shared files that the ordering, sharing and column functions are given. Page()
// fills the documents, the pages and the one file table together; site.pagesOf is left untouched,
// so the page counts expected of shared files rest on each page's pulledIn.
class SiteSummaryTest : public ::testing::Test {
 protected:
  // The returned reference points into a vector, so a later call may leave it dangling; set
  // further fields before adding another page.
  SitePage& Page(const std::string& shown, std::uint64_t total,
                 const std::vector<PulledFile>& pulledIn = {}) {
    documents.push_back({"C:\\site", shown, shown});
    SitePage& page = site.pages.emplace_back();
    page.document = &documents.back();
    page.total = total;
    for (const PulledFile& file : pulledIn) {
      // Files are matched by hostPath alone: a second page naming /s/logo.gif gets the place of
      // the first, and the length given first stays.
      const auto known =
          std::find_if(site.files.begin(), site.files.end(),
                       [&](const PulledFile& f) { return f.hostPath == file.hostPath; });
      // For a file not yet in the table, the distance to end() is the place the push below gives
      // it. The place must be taken first, as the push may invalidate the iterator.
      page.pulledIn.push_back(static_cast<std::uint32_t>(known - site.files.begin()));
      if (known == site.files.end()) site.files.push_back(file);
    }
    return page;
  }
  std::deque<SiteDocument> documents;  // pages point at them, so they must not move
  SiteScanResult site;
  // Bound to site.pages, so site has to be declared before it.
  std::vector<SitePage>& pages = site.pages;
};

TEST_F(SiteSummaryTest, HeaviestFirstThenByPath) {
  // Pages in path order (as a site's scan gives them) and out of it; ties both ways round.
  struct Case {
    std::vector<std::pair<std::string, std::uint64_t>> pages;
    std::vector<std::string> order;
  };
  // In the first case 30 leads, the two pages of 10 follow as a then b, and the page of 0 bytes is
  // still listed, last.
  const Case cases[] = {
      {{{"b.html", 10}, {"c.html", 30}, {"a.html", 10}, {"d.html", 0}},
       {"c.html", "a.html", "b.html", "d.html"}},
      {{{"a.html", 10}, {"b.html", 30}, {"c.html", 10}, {"d.html", 10}, {"e.html", 30}},
       {"b.html", "e.html", "a.html", "c.html", "d.html"}},
      {{{"d.html", 5}, {"c.html", 5}, {"b.html", 5}, {"a.html", 5}},
       {"a.html", "b.html", "c.html", "d.html"}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    // A deque again, since each page keeps the address of its document while more are added.
    std::deque<SiteDocument> listed;
    std::vector<SitePage> given;
    for (const auto& [shown, total] : c.pages) {
      listed.push_back({"C:\\site", shown, shown});
      given.emplace_back().document = &listed.back();
      given.back().total = total;
    }
    std::vector<std::string> order;
    for (const SitePage* page : HeaviestFirst(given)) order.push_back(page->document->shown);
    EXPECT_EQ(order, c.order) << c.pages.size();
  }
}

TEST_F(SiteSummaryTest, MostSharedFilesByPagesThenLengthThenPath) {
  pages.reserve(4);
  // The logo leads with three pages although it is the smallest file; the script and the
  // stylesheet tie on two pages and 900 bytes, so the path decides.
  const PulledFile logo{"/s/logo.gif", 300}, css{"/s/site.css", 900}, js{"/s/a.js", 900},
      one{"/s/only.gif", 5000};
  Page("a.html", 1, {logo, css, js, one});
  Page("b.html", 1, {logo, css, js});
  Page("c.html", 1, {logo});
  Page("d.html", 1, {});
  const auto names = [](const std::vector<SharedFile>& files) {
    std::vector<std::string> shown;
    for (const SharedFile& file : files) {
      shown.push_back(file.hostPath + " " + std::to_string(file.pages));
    }
    return shown;
  };
  // only.gif is pulled in by one page: shared by none.
  EXPECT_EQ(names(MostSharedFiles(site, 10)),
            (std::vector<std::string>{"/s/logo.gif 3", "/s/a.js 2", "/s/site.css 2"}));
  // The limit cuts the ordered list, dropping the stylesheet that came third.
  EXPECT_EQ(names(MostSharedFiles(site, 2)),
            (std::vector<std::string>{"/s/logo.gif 3", "/s/a.js 2"}));
  EXPECT_TRUE(MostSharedFiles(site, 0).empty());
}

TEST_F(SiteSummaryTest, PageTotalPerColumn) {
  SitePage& page = Page("a.html", 1000);
  // Only gzip is set, so the Br column must fall back to the total of 1000 and not to 400.
  page.gzipTotal = 400;
  EXPECT_EQ(PageTotal(page, transfer::SizeColumn::Raw), 1000u);
  EXPECT_EQ(PageTotal(page, transfer::SizeColumn::Gzip), 400u);
  EXPECT_EQ(PageTotal(page, transfer::SizeColumn::Br),
            1000u);  // not measured: the bytes as they are
}

}  // namespace
}  // namespace pagetally::site
