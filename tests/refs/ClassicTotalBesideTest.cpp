// SPDX-License-Identifier: MIT
// The classic total beside the extended rules takes, for each file that both walks name by
// one text, what the extended walk found there. Page after page of a run, with the readings
// shared as a site worker shares them, it stays the classic rules' own total, and such a
// file is searched for once a page; the page's own answers go only after both scans.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "platform/fs/LookupSession.h"
#include "refs/ConfiguredScan.h"
#include "scan/VectorResultList.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/support/TempTree.h"

namespace pagetally::refs {
namespace {

// Counts the searches of each text, and those made after the session let go of the text.
class SearchCounting final : public testsupport::ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  fs::FsResult<bool> FindFile(std::string_view name) const override {
    ++searches[std::string(name)];
    if (forgotten.count(std::string(name)) != 0) ++searchesAfterForgetting;
    return ForwardingFileSystem::FindFile(name);
  }
  void ForgetInSession(std::string_view name) const override {
    forgotten.emplace(name);
    ForwardingFileSystem::ForgetInSession(name);
  }
  mutable std::map<std::string, int> searches;
  mutable std::set<std::string> forgotten;
  mutable int searchesAfterForgetting = 0;
};

struct Page {
  const char* folder;  // "" for the site folder
  const char* name;
};

// The classic total of each page, scanned one after another by one scan in one session,
// as a worker scans a site's pages; the searches of `counted` while the last page ran.
std::map<std::string, std::uint64_t> Totals(const testsupport::TempTree& tree, bool extended,
                                            const std::vector<Page>& pages,
                                            const std::string& counted, int* searches) {
  const auto linux = testsupport::MakeFileSystem(tree, "site");
  SearchCounting counting(*linux);
  const std::string site = linux->CurrentDirectory();
  ScanSetup setup;
  setup.extendedRules = extended;
  setup.links = false;
  setup.rootFolder = FoldersOfDrivePath(site);
  ConfiguredScan scan(counting, setup);
  SharedReadings shared;
  scan.ShareReadFiles(shared);
  const fs::LookupSession session(counting);
  std::map<std::string, std::uint64_t> totals;
  for (const Page& page : pages) {
    const std::string folder = *page.folder ? site + "\\" + page.folder : site;
    EXPECT_EQ(counting.ChangeDirectory(folder), fs::FsError::None);
    scan.SetDocumentFolder(FoldersOfDrivePath(folder));
    counting.searches.clear();
    counting.forgotten.clear();
    scan::VectorResultList results;
    scan.ScanSize(counting.CurrentDirectory(), "English", page.name, results);
    totals[std::string(page.folder) + "/" + page.name] = scan.ClassicTotal();
  }
  *searches = counting.searches[counted];
  // A page's answers go once both scans are done with it, not between them.
  EXPECT_EQ(counting.searchesAfterForgetting, 0);
  return totals;
}

TEST(ClassicTotalBeside, IsTheClassicRulesOwnPageAfterPage) {
  testsupport::TempTree tree;
  // A script that both rules load, holding a src= that only the classic rules take, from
  // its own folder; a stylesheet only the extended rules load; a comment's picture; a
  // picture named by two spellings; one named by a root-relative address.
  const std::string common =
      "<script src=\"js/s.js\"></script><link rel=stylesheet href=\"css/s.css\">"
      "<img src=\"img/p.gif\"><!-- <img src=\"img/old.gif\"> -->";
  tree.WriteFile("site/a.html", common);
  tree.WriteFile("site/b.html", common +
                                    "<img src=\"img/./p.gif\"><img src=\"/img/q.gif\">"
                                    "<img src=\"img/gone.gif\">");
  tree.WriteFile("site/sub/c.html",
                 "<img src=\"../img/p.gif\"><script src=\"../js/s.js\"></script>"
                 "<img src=\"../img/q.gif\">");
  const std::string script = "b.src=\"x.gif\"; import {y} from './t.js';";
  tree.WriteFile("site/js/s.js", script);
  tree.WriteFile("site/js/t.js", "export var y = 1;");
  tree.WriteFile("site/js/x.gif", "xxxxxxx");
  tree.WriteFile("site/css/s.css", "i{background:url(../img/q.gif)}");
  tree.WriteFile("site/img/p.gif", "p");
  tree.WriteFile("site/img/q.gif", "qq");
  tree.WriteFile("site/img/old.gif", "oooo");
  // Readings are shared by identity only for files that changed a while ago.
  std::this_thread::sleep_for(std::chrono::milliseconds(80));

  // Each page twice: the second time every reading is known from the first.
  const std::vector<Page> pages = {{"", "a.html"}, {"", "b.html"}, {"sub", "c.html"},
                                   {"", "a.html"}, {"", "b.html"}, {"sub", "c.html"},
                                   {"", "a.html"}};
  int classicSearches = 0;
  int extendedSearches = 0;
  const auto classic = Totals(tree, false, pages, "img/p.gif", &classicSearches);
  const auto extended = Totals(tree, true, pages, "img/p.gif", &extendedSearches);
  EXPECT_EQ(extended, classic);
  // The page, the script and what it names, the picture, the comment's.
  EXPECT_EQ(classic.at("/a.html"), common.size() + script.size() + 7 + 1 + 4);
  EXPECT_EQ(classicSearches, 1);
  EXPECT_EQ(extendedSearches, 1);
}

}  // namespace
}  // namespace pagetally::refs
