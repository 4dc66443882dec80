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

TEST_F(SiteDocumentsTest, AMissingFolderHasNoDocuments) {
  EXPECT_TRUE(FindSiteDocuments(*fileSystem, "C:\\nowhere", {"html"}).empty());
}

}  // namespace
}  // namespace pagetally::site
