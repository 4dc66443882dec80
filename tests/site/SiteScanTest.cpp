// SPDX-License-Identifier: MIT
#include "site/SiteScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "refs/ConfiguredScan.h"
#include "refs/PageAddress.h"
#include "scan/DocumentScan.h"
#include "scan/StreamingReferenceScanner.h"
#include "scan/VectorResultList.h"
#include "site/SiteDocuments.h"
#include "tests/support/TempTree.h"

namespace pagetally::site {
namespace {

// A site whose pages share files through different spellings: from the top folder and
// from folders below, with letter case changed, through "..", and one file that is absent.
SiteScanOptions Options(unsigned workers, transfer::Encodings encodings = {}) {
  SiteScanOptions options;
  options.lang = "English";
  options.workers = workers;
  options.encodings = encodings;
  return options;
}

class SiteScanTest : public ::testing::Test {
 protected:
  SiteScanTest() {
    tree.WriteFile("site/img/logo.gif", std::string(300, 'L'));
    tree.WriteFile("site/img/wide.png", "\x89PNG\r\n\x1A\n" + std::string(992, 'P'));
    tree.WriteFile("site/menu.inc", "<img src=\"img/logo.gif\">");
    tree.WriteFile("site/index.html", "<img src=\"img/logo.gif\">include (\"menu.inc\")");
    tree.WriteFile("site/gallery.html", "<img src=\"img/wide.png\"><img src=\"IMG/Wide.png\">");
    for (int i = 0; i < 12; ++i) {
      const std::string folder = "site/news/" + std::to_string(i % 3) + "/";
      tree.WriteFile(folder + "p" + std::to_string(i) + ".html",
                     "<img src=\"../../img/logo.gif\"><img src='../../img/wide.png'>" +
                         std::string(static_cast<std::size_t>(i) * 10, ' ') +
                         (i % 4 == 0 ? "<img src=\"gone.gif\">" : "") +
                         (i == 5 ? "<a>src=../../index.html </a>" : ""));
    }
    documents = FindSiteDocuments(*fileSystem, "C:\\site", {"html"});
  }

  FileSystemFactory Factory() const {
    return [this] { return testsupport::MakeFileSystem(tree); };
  }

  testsupport::TempTree tree;
  std::unique_ptr<fs::LinuxFileSystem> fileSystem = testsupport::MakeFileSystem(tree);
  std::vector<SiteDocument> documents;
};

TEST_F(SiteScanTest, EachPageIsTheSingleDocumentScan) {
  ASSERT_EQ(documents.size(), 14u);
  for (const unsigned workers : {1u, 4u}) {
    const std::vector<SitePage> pages = ScanSite(documents, Factory(), Options(workers)).pages;
    ASSERT_EQ(pages.size(), documents.size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
      const SiteDocument& document = documents[i];
      EXPECT_EQ(pages[i].document, &document);
      // The same scan by hand, on a file system of its own, as the report command runs it.
      const auto single = testsupport::MakeFileSystem(tree);
      ASSERT_EQ(single->ChangeDirectory(document.directory), fs::FsError::None);
      scan::StreamingReferenceScanner scanner;
      scan::DocumentScan scan(*single, scanner);
      scan::VectorResultList lines;
      scan.ScanSize(single->CurrentDirectory(), "English", document.name, lines);
      EXPECT_EQ(pages[i].entries, scan.Fields().iSrc) << document.shown;
      EXPECT_EQ(pages[i].absent, scan.Fields().FQntAbsent) << document.shown;
      EXPECT_EQ(pages[i].total, scan.Fields().exactTotal) << document.shown;
    }
  }
}

TEST_F(SiteScanTest, PulledInFilesAreKnownByWhereTheyResolved) {
  const SiteScanResult site = ScanSite(documents, Factory(), Options(3));
  const auto pulled = [&](const std::string& shown) {
    std::vector<std::string> paths;
    for (const SitePage& page : site.pages) {
      if (page.document->shown != shown) continue;
      for (const std::uint32_t place : page.pulledIn) {
        const PulledFile& file = site.files.at(place);
        paths.push_back(file.hostPath.substr(tree.root().size()) + " " +
                        std::to_string(file.length));
      }
    }
    return paths;
  };
  // The page itself is left out; two spellings of one file count once.
  EXPECT_EQ(pulled("gallery.html"), (std::vector<std::string>{"/site/img/wide.png 1000"}));
  EXPECT_EQ(pulled("index.html"),
            (std::vector<std::string>{"/site/img/logo.gif 300", "/site/menu.inc 24"}));
  // Another page that a page pulls in is a file like the others; absent ones are not.
  EXPECT_EQ(pulled("news/2/p5.html"),
            (std::vector<std::string>{"/site/img/logo.gif 300", "/site/img/wide.png 1000",
                                      "/site/index.html 44", "/site/menu.inc 24"}));
  EXPECT_EQ(pulled("news/0/p0.html"),
            (std::vector<std::string>{"/site/img/logo.gif 300", "/site/img/wide.png 1000"}));
  // The workers share one table: each file found, the pages included, has one place in it.
  std::set<std::string> paths;
  for (const PulledFile& file : site.files) EXPECT_TRUE(paths.insert(file.hostPath).second);
  EXPECT_EQ(paths.size(), documents.size() + 3);
  // Each file's count of the pages that pull it in, made as the scan settles them.
  std::vector<std::uint32_t> recount(site.files.size(), 0);
  for (const SitePage& page : site.pages) {
    for (const std::uint32_t place : page.pulledIn) ++recount[place];
  }
  EXPECT_EQ(site.pagesOf, recount);
}

TEST_F(SiteScanTest, TransferTotalsPerPage) {
  const std::vector<SitePage> plain = ScanSite(documents, Factory(), Options(2)).pages;
  EXPECT_FALSE(plain[0].gzipTotal);
  EXPECT_FALSE(plain[0].brTotal);
  for (const unsigned workers : {1u, 5u}) {
    const std::vector<SitePage> pages =
        ScanSite(documents, Factory(), Options(workers, {.gzip = true, .br = true})).pages;
    for (const SitePage& page : pages) {
      ASSERT_TRUE(page.gzipTotal && page.brTotal) << page.document->shown;
      if (page.document->shown == "gallery.html") {
        // The PNG, twice on the list, is sent as it is; the rest is the page's own
        // 48 bytes in a gzip member of at least 18.
        EXPECT_GT(*page.gzipTotal, 2000u + 18u);
        EXPECT_LT(*page.gzipTotal, 2000u + 48u + 18u);
      } else {
        EXPECT_LT(*page.brTotal, page.total) << page.document->shown;
      }
    }
    EXPECT_EQ(pages[0].gzipTotal,
              ScanSite(documents, Factory(), Options(1, {.gzip = true})).pages[0].gzipTotal);
  }
}

// With the extended rules a file's reading depends on the folders its addresses start
// from; the pages of a site share readings, which must give each page what its own scan
// gives. Pages in three folders pull in one PHP include (whose addresses are the including
// page's), one stylesheet by different spellings, and scripts that import each other.
TEST(SiteScanExtendedTest, EachPageIsItsOwnScanByTheExtendedRules) {
  testsupport::TempTree tree;
  tree.WriteFile("site/inc/header.php",
                 "<?php include \"menu.php\"; ?>\n<img src=\"img/logo.gif\">\n"
                 "<link rel=stylesheet href=\"css/site.css\">");
  tree.WriteFile("site/inc/menu.php", "<img src=\"../img/menu.gif\"><a href=\"a.html\">a</a>");
  tree.WriteFile("site/css/site.css",
                 "@import \"more.css\";\nbody{background:url(../img/bg.gif)}\n"
                 ".x{background:url(\"/img/logo.gif\")}");
  tree.WriteFile("site/css/more.css", ".y{background:url(img/inner.gif)}");
  tree.WriteFile("site/js/app.js", "import './lib.js';\nimport '/js/lib.js';");
  tree.WriteFile("site/js/lib.js", "export const a = 1;");
  for (const char* file : {"img/logo.gif", "img/menu.gif", "img/bg.gif", "sub/img/logo.gif"}) {
    tree.WriteFile(std::string("site/") + file, std::string("GIF89a") + file);
  }
  const std::vector<std::pair<std::string, std::string>> folders = {
      {"", ""}, {"sub/", "../"}, {"sub/deep/", "../../"}};
  for (const auto& [folder, up] : folders) {
    for (const std::string name : {"p1", "p2"}) {
      tree.WriteFile("site/" + folder + name + ".php",
                     "<?php include(\"" + up +
                         "inc/header.php\"); ?>\n<link rel=stylesheet href=\"" + up +
                         "CSS/site.css\"><link rel=stylesheet href=\"/css/site.css?v=2\">\n" +
                         "<script type=module src=\"" + up + "js/app.js\"></script>" +
                         (name == "p2" ? "<base href=\"/\"><img src=\"img/logo.gif\">" : ""));
    }
  }
  // Only files that changed a while ago are shared by their identity.
  std::this_thread::sleep_for(std::chrono::milliseconds(80));
  const auto fileSystem = testsupport::MakeFileSystem(tree);
  const std::vector<SiteDocument> documents =
      FindSiteDocuments(*fileSystem, "C:\\site", {"php", "html"});
  ASSERT_EQ(documents.size(), 8u);
  for (const unsigned workers : {1u, 3u}) {
    SiteScanOptions options;
    options.workers = workers;
    options.setup.extendedRules = true;
    options.setup.detail = true;
    const SiteScanResult site = ScanSite(
        documents, [&] { return testsupport::MakeFileSystem(tree); }, options);
    ASSERT_EQ(site.pages.size(), documents.size());
    for (const SitePage& page : site.pages) {
      const SiteDocument& document = *page.document;
      const auto single = testsupport::MakeFileSystem(tree);
      ASSERT_EQ(single->ChangeDirectory(document.directory), fs::FsError::None);
      refs::ScanSetup setup = options.setup;
      setup.documentFolder = refs::FolderOfPath(document.shown);
      refs::ConfiguredScan scan(*single, setup);
      scan::VectorResultList lines;
      scan.ScanSize(single->CurrentDirectory(), "English", document.name, lines);
      std::vector<std::string> absent;
      for (const scan::EntryRecord& record : scan.Scan().Records()) {
        if (record.state != scan::EntryState::Absent) continue;
        absent.push_back(std::string(record.entry) + ":" + std::to_string(record.line) + ":" +
                         std::to_string(record.column));
      }
      std::vector<std::string> pageAbsent;
      for (const SiteAbsentEntry& entry : page.absentEntries) {
        pageAbsent.push_back(entry.entry.str() + ":" + std::to_string(entry.line) + ":" +
                             std::to_string(entry.column));
      }
      EXPECT_EQ(page.entries, scan.Scan().Fields().FQnt + scan.Scan().Fields().FQntAbsent)
          << document.shown;
      EXPECT_EQ(page.total, scan.Scan().Fields().exactTotal) << document.shown;
      EXPECT_EQ(page.classicTotal, scan.ClassicTotal()) << document.shown;
      EXPECT_EQ(pageAbsent, absent) << document.shown;
    }
  }
}

// Pages that show the same long absent entry hold its text once; short ones each their own.
TEST_F(SiteScanTest, PagesShareTheirLongAbsentTexts) {
  const std::string page = "<img src=\"" + std::string(70'000, 'z') + "\"><img src=\"gone.gif\">";
  tree.WriteFile("site/a.html", page);
  tree.WriteFile("site/b.html", page);
  tree.WriteFile("site/c.html", "<img src=\"" + std::string(70'000, 'w') + "\">");
  documents = FindSiteDocuments(*fileSystem, "C:\\site", {"html"});
  for (const unsigned workers : {1u, 3u}) {
    const SiteScanResult site = ScanSite(documents, Factory(), Options(workers));
    std::map<std::string, const SitePage*> pages;
    for (const SitePage& scanned : site.pages) pages[scanned.document->shown] = &scanned;
    const SitePage& a = *pages.at("a.html");
    const SitePage& b = *pages.at("b.html");
    const SitePage& c = *pages.at("c.html");
    ASSERT_EQ(a.absentEntries.size(), 2u);
    ASSERT_EQ(b.absentEntries.size(), 2u);
    ASSERT_EQ(c.absentEntries.size(), 1u);
    EXPECT_EQ(a.absentEntries[0].entry, std::string(70'000, 'z'));
    EXPECT_TRUE(a.absentEntries[0].entry.SharesWith(b.absentEntries[0].entry));
    EXPECT_FALSE(a.absentEntries[0].entry.SharesWith(c.absentEntries[0].entry));
    EXPECT_EQ(c.absentEntries[0].entry, std::string(70'000, 'w'));
    EXPECT_EQ(a.absentEntries[1].entry, "gone.gif");
    EXPECT_EQ(b.absentEntries[1].entry, "gone.gif");
  }
}

// However little memory the run may hold, it gives the pages that it gives with plenty:
// a page whose turned-away table does not fit is scanned again alone, references that do
// not fit are read again, and encoders out of memory measure again alone.
TEST_F(SiteScanTest, TheSamePagesWithinAnyMemoryBudget) {
  std::string crowded;
  for (int i = 0; i < 1500; ++i) crowded += "<img src=\"c" + std::to_string(i % 1300) + ".gif\">";
  tree.WriteFile("site/crowded.html", crowded + "include (\"menu.inc\")");
  tree.WriteFile("site/script.html", "<script src=\"app.js\"></script>");
  std::string script;
  for (int i = 0; script.size() < 300'000; ++i) script += "var v" + std::to_string(i) + " = 1;\n";
  tree.WriteFile("site/app.js", script);
  // Absent names longer than any path, which the scan keeps whole in the budget.
  tree.WriteFile("site/long.html", "<img src=\"" + std::string(40'000, 'x') + "\"><img src=\"" +
                                       std::string(35'000, 'y') + "\">");
  documents = FindSiteDocuments(*fileSystem, "C:\\site", {"html"});
  const auto fields = [](const SitePage& page) {
    std::vector<std::string> absent;
    for (const SiteAbsentEntry& entry : page.absentEntries) absent.push_back(entry.entry);
    return std::make_tuple(page.document->shown, page.entries, page.absent, page.external,
                           page.total, page.turnedAway, page.pulledIn.size(), page.gzipTotal,
                           page.brTotal, page.classicTotal, absent);
  };
  for (const bool extended : {false, true}) {
    SiteScanOptions options = Options(4, {.gzip = true, .br = true});
    options.setup.extendedRules = extended;
    const SiteScanResult plenty = ScanSite(documents, Factory(), options);
    ASSERT_EQ(plenty.pages.size(), documents.size());
    EXPECT_EQ(plenty.pages[0].document->shown, "crowded.html");
    EXPECT_GT(plenty.pages[0].turnedAway, 0u);
    const auto longPage =
        std::find_if(plenty.pages.begin(), plenty.pages.end(),
                     [](const SitePage& page) { return page.document->shown == "long.html"; });
    ASSERT_NE(longPage, plenty.pages.end());
    ASSERT_EQ(longPage->absentEntries.size(), 2u);
    EXPECT_EQ(longPage->absentEntries[0].entry.str().size(), 40'000u);
    for (const std::uint64_t bytes : {0, 20'000, 400'000}) {
      for (const unsigned workers : {1u, 4u}) {
        options.memoryBytes = bytes;
        options.workers = workers;
        const SiteScanResult tight = ScanSite(documents, Factory(), options);
        ASSERT_EQ(tight.pages.size(), plenty.pages.size());
        for (std::size_t i = 0; i < tight.pages.size(); ++i) {
          EXPECT_EQ(fields(tight.pages[i]), fields(plenty.pages[i]))
              << "budget " << bytes << ", " << workers << " workers, extended " << extended;
        }
      }
    }
  }
}

// A run left to the process's exit frees nothing of its workers and keeps its tables
// whole, and each worker gives back its share of the budget once it has no more pages:
// within tight budgets too, its pages and their files are those of a run that frees all.
TEST_F(SiteScanTest, ARunLeftToTheExitGivesTheSamePagesWithinATightBudget) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "what the run leaves to the exit would be taken for a leak";
#endif
  std::string crowded;
  for (int i = 0; i < 1500; ++i) crowded += "<img src=\"c" + std::to_string(i % 1300) + ".gif\">";
  for (int page = 0; page < 6; ++page) {
    tree.WriteFile("site/crowded" + std::to_string(page) + ".html", crowded);
    tree.WriteFile("site/long" + std::to_string(page) + ".html",
                   "<img src=\"" + std::string(40'000, 'x') + "\">");
  }
  documents = FindSiteDocuments(*fileSystem, "C:\\site", {"html"});
  const auto fields = [](const SitePage& page) {
    std::vector<std::string> absent;
    for (const SiteAbsentEntry& entry : page.absentEntries) absent.push_back(entry.entry);
    return std::make_tuple(page.document->shown, page.entries, page.absent, page.total,
                           page.turnedAway, page.pulledIn.size(), absent);
  };
  for (const std::uint64_t bytes : {0, 20'000, 400'000}) {
    SiteScanOptions options = Options(4);
    options.memoryBytes = bytes;
    const SiteScanResult freed = ScanSite(documents, Factory(), options);
    options.leaveToExit = true;
    const SiteScanResult left = ScanSite(documents, Factory(), options);
    ASSERT_EQ(left.pages.size(), freed.pages.size()) << bytes;
    for (std::size_t i = 0; i < left.pages.size(); ++i) {
      EXPECT_EQ(fields(left.pages[i]), fields(freed.pages[i])) << "budget " << bytes;
    }
    // The files' places follow the table's parts, which vary from run to run.
    const auto pagesOfFiles = [](const SiteScanResult& site) {
      std::map<std::string, std::uint32_t> pages;
      for (std::size_t place = 0; place < site.files.size(); ++place) {
        pages[site.files[place].hostPath] = site.pagesOf.at(place);
      }
      return pages;
    };
    EXPECT_EQ(pagesOfFiles(left), pagesOfFiles(freed)) << bytes;
  }
}

}  // namespace
}  // namespace pagetally::site
