// SPDX-License-Identifier: MIT
#include "site/SiteDocuments.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/FaultyFileSystem.h"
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

std::vector<std::string> Skipped(const SiteTree& tree) {
  std::vector<std::string> skipped;
  for (const SkippedPath& folder : tree.skipped) {
    skipped.push_back(folder.shown + ": " + DescribeSkip(folder));
  }
  return skipped;
}

// Links to folders: passed over unless followed; when followed, never out of the site's
// real path (here a link to / and one to a sibling of the site), and a loop back up is
// said once, however many paths lead to it.
TEST_F(SiteDocumentsTest, LinksToFoldersStayInsideTheSite) {
  tree.WriteFile("outside/secret.html", "x");
  tree.WriteFile("site/deep/er/p.html", "x");
  const auto link = [this](const std::string& target, const std::string& at) {
    ASSERT_EQ(symlink(target.c_str(), tree.HostPath(at).c_str()), 0) << at;
  };
  link("/", "site/root");
  link(tree.HostPath("outside"), "site/out");
  link(tree.HostPath("site"), "site/news/loop");
  link("../..", "site/deep/er/up");  // relative, to the site folder
  link(tree.HostPath("site/news"), "site/alias");
  link(tree.HostPath("site/img/../news"), "site/deep/news2");
  struct Case {
    bool followLinks;
    std::vector<std::string> shown;
    std::vector<std::string> skipped;
  };
  const Case cases[] = {
      {false, {"deep/er/p.html", "index.html", "news/two.html"}, {}},
      {true,
       {"alias/two.html", "deep/er/p.html", "index.html"},
       {"alias/loop: a link back to a folder above it (a loop), not followed",
        "deep/er/up: a link back to a folder above it (a loop), not followed",
        "out: a link to a folder outside the site, not followed",
        "root: a link to a folder outside the site, not followed"}},
  };
  for (const Case& c : cases) {
    for (const unsigned workers : {1u, 3u}) {
      const FileSystemFactory perWorker = [this] { return testsupport::MakeFileSystem(tree); };
      const SiteTree found =
          ListSiteTree(*fileSystem, "C:\\site", {"html"}, {perWorker, workers, c.followLinks});
      EXPECT_EQ(Shown(found.documents), c.shown) << c.followLinks << workers;
      EXPECT_EQ(Skipped(found), c.skipped) << c.followLinks << workers;
    }
  }
}

// Folders that cannot be read are said, with the file system's reason; a site on a view
// of the kernel is not walked at all.
TEST_F(SiteDocumentsTest, FoldersThatAreNotReadAreSaid) {
  testsupport::FaultyFileSystem faulty(*fileSystem);
  faulty.Refuse("C:\\site\\news");
  EXPECT_EQ(Skipped(ListSiteTree(faulty, "C:\\site", {"html"})),
            (std::vector<std::string>{"news: cannot be read: access denied"}));
  const std::unique_ptr<fs::LinuxFileSystem> host = fs::LinuxFileSystem::ForThisHost();
  for (const char* pseudo : {"C:\\proc", "C:\\sys\\kernel"}) {
    const SiteTree found = ListSiteTree(*host, pseudo, {"html"});
    EXPECT_TRUE(found.documents.empty()) << pseudo;
    EXPECT_EQ(Skipped(found),
              (std::vector<std::string>{".: a view of the kernel (pseudo file system), not read"}))
        << pseudo;
  }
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
// one reader finds: followed links to folders read already, a loop back to the top,
// hidden folders.
TEST_F(SiteDocumentsTest, WorkersReadingAWideTreeFindWhatOneReaderFinds) {
  for (int i = 0; i < 40; ++i) {
    const std::string folder = "site/s" + std::to_string(100 + i);
    tree.WriteFile(folder + "/p.html", "x");
    tree.WriteFile(folder + "/deep/q.HTML", "x");
  }
  tree.WriteFile("site/s120/.hidden/h.html", "x");
  // A folder of many names, whose listing is taken before those of the smaller ones.
  for (int i = 0; i < 400; ++i) tree.WriteFile("site/s137/asset" + std::to_string(i) + ".gif", "x");
  // "a-alias" sorts before the folder it stands for, so the walk takes the folder by it.
  ASSERT_EQ(symlink(tree.HostPath("site/s130").c_str(), tree.HostPath("site/a-alias").c_str()), 0);
  ASSERT_EQ(symlink(tree.HostPath("site").c_str(), tree.HostPath("site/s105/deep/up").c_str()), 0);
  // The walk reaches s139 through s110 before it reaches it from the top.
  ASSERT_EQ(
      symlink(tree.HostPath("site/s139").c_str(), tree.HostPath("site/s110/deep/side").c_str()), 0);
  const FileSystemFactory perWorker = [this] { return testsupport::MakeFileSystem(tree); };
  const std::vector<SiteDocument> alone =
      ListSiteDocuments(*fileSystem, "C:\\site", {"html"}, {{}, 1, true});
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
        ListSiteDocuments(*fileSystem, "C:\\site", {"html"}, {perWorker, workers, true});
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
