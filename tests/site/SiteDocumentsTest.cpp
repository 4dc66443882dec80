// SPDX-License-Identifier: MIT
#include "site/SiteDocuments.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/TempTree.h"

namespace pagetally::site {
namespace {

std::vector<std::string> Shown(const std::vector<SiteDocument>& documents) {
  std::vector<std::string> shown;
  for (const SiteDocument& document : documents) shown.push_back(document.shown);
  return shown;
}

class SiteDocumentsTest : public ::testing::Test {
 protected:
  SiteDocumentsTest() {
    for (const char* name : {"site/index.html", "site/B.HTM", "site/notes.txt", "site/x.html5",
                             "site/news/2026/one.php", "site/news/two.html", "site/.draft.html",
                             "site/.cache/old.html", "site/img/logo.gif"}) {
      tree.WriteFile(name, "x");
    }
  }
  testsupport::TempTree tree;
  std::unique_ptr<fs::LinuxFileSystem> fileSystem = testsupport::MakeFileSystem(tree);
};

TEST_F(SiteDocumentsTest, EveryDocumentOfTheExtensionsBelowTheFolder) {
  struct Case {
    std::vector<std::string> extensions;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {{"html", "htm", "php"}, {"B.HTM", "index.html", "news/2026/one.php", "news/two.html"}},
      {{"html"}, {"index.html", "news/two.html"}},
      {{"HTM"}, {"B.HTM"}},
      {{"html", "HTML"}, {"index.html", "news/two.html"}},
      {{"gif"}, {"img/logo.gif"}},
      {{"css"}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Shown(FindSiteDocuments(*fileSystem, "C:\\site", c.extensions)), c.shown)
        << c.extensions.front();
  }
}

TEST_F(SiteDocumentsTest, EachDocumentNamesItsFolderAndItsBareName) {
  const std::vector<SiteDocument> found = FindSiteDocuments(*fileSystem, "C:\\site", {"php"});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].directory, "C:\\site\\news\\2026");
  EXPECT_EQ(found[0].name, "one.php");
  // From the root of a drive, the folders below join without a doubled separator.
  const std::vector<SiteDocument> fromRoot = FindSiteDocuments(*fileSystem, "C:\\", {"php"});
  ASSERT_EQ(fromRoot.size(), 1u);
  EXPECT_EQ(fromRoot[0].directory, "C:\\site\\news\\2026");
  EXPECT_EQ(fromRoot[0].shown, "site/news/2026/one.php");
}

TEST_F(SiteDocumentsTest, AFolderReachedAgainThroughALinkIsReadOnce) {
  ASSERT_EQ(symlink(tree.HostPath("site").c_str(), tree.HostPath("site/news/loop").c_str()), 0);
  EXPECT_EQ(Shown(FindSiteDocuments(*fileSystem, "C:\\site", {"html"})),
            (std::vector<std::string>{"index.html", "news/two.html"}));
}

TEST_F(SiteDocumentsTest, TheListingLeavesTheLookAtEachFileToTheCaller) {
  tree.WriteFile("site/folder.html/notes.txt", "x");
  ASSERT_EQ(symlink(tree.HostPath("site/nowhere").c_str(), tree.HostPath("site/dead.html").c_str()),
            0);
  const std::vector<std::string> listed = {"dead.html", "folder.html", "index.html",
                                           "news/two.html"};
  EXPECT_EQ(Shown(ListSiteDocuments(*fileSystem, "C:\\site", {"html"})), listed);
  EXPECT_EQ(Shown(FindSiteDocuments(*fileSystem, "C:\\site", {"html"})),
            (std::vector<std::string>{"index.html", "news/two.html"}));
}

// A wide tree is read by several workers; what they find, and under which paths, is what
// one reader finds: links to folders read already, a loop back to the top, hidden folders.
TEST_F(SiteDocumentsTest, WorkersReadingAWideTreeFindWhatOneReaderFinds) {
  for (int i = 0; i < 40; ++i) {
    const std::string folder = "site/s" + std::to_string(100 + i);
    tree.WriteFile(folder + "/p.html", "x");
    tree.WriteFile(folder + "/deep/q.HTML", "x");
  }
  tree.WriteFile("site/s120/.hidden/h.html", "x");
  // "a-alias" sorts before the folder it stands for, so the walk takes the folder by it.
  ASSERT_EQ(symlink(tree.HostPath("site/s130").c_str(), tree.HostPath("site/a-alias").c_str()), 0);
  ASSERT_EQ(symlink(tree.HostPath("site").c_str(), tree.HostPath("site/s105/deep/up").c_str()), 0);
  // The walk reaches s139 through s110 before it reaches it from the top.
  ASSERT_EQ(
      symlink(tree.HostPath("site/s139").c_str(), tree.HostPath("site/s110/deep/side").c_str()), 0);
  const FileSystemFactory perWorker = [this] { return testsupport::MakeFileSystem(tree); };
  const std::vector<SiteDocument> alone = ListSiteDocuments(*fileSystem, "C:\\site", {"html"});
  // Two of the fixture's own and two in each of the forty folders, s130's under a-alias and
  // s139's under the side link; none hidden, none through the loop.
  ASSERT_EQ(alone.size(), 2u + 2 * 40);
  EXPECT_EQ(alone[0].shown, "a-alias/deep/q.HTML");
  EXPECT_EQ(alone[0].directory, "C:\\site\\a-alias\\deep");
  std::size_t throughSide = 0;
  for (const SiteDocument& document : alone) {
    EXPECT_FALSE(document.shown.starts_with("s130/")) << document.shown;
    EXPECT_FALSE(document.shown.starts_with("s139/")) << document.shown;
    throughSide += document.shown.starts_with("s110/deep/side/");
  }
  EXPECT_EQ(throughSide, 2u);
  for (const unsigned workers : {2u, 7u}) {
    const std::vector<SiteDocument> shared =
        ListSiteDocuments(*fileSystem, "C:\\site", {"html"}, {perWorker, workers});
    ASSERT_EQ(shared.size(), alone.size()) << workers;
    for (std::size_t i = 0; i < alone.size(); ++i) {
      EXPECT_EQ(shared[i].shown, alone[i].shown) << workers;
      EXPECT_EQ(shared[i].directory, alone[i].directory) << workers;
      EXPECT_EQ(shared[i].name, alone[i].name) << workers;
    }
  }
}

TEST_F(SiteDocumentsTest, AMissingFolderHasNoDocuments) {
  EXPECT_TRUE(FindSiteDocuments(*fileSystem, "C:\\nowhere", {"html"}).empty());
}

}  // namespace
}  // namespace pagetally::site
