// SPDX-License-Identifier: MIT
// --budgets: a budget file as browser audits read it, on a site and on a document. Each
// file's type comes from the rule that found it, then its first bytes, then its name;
// the last budget whose path matches a page applies to it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "cli/ReportCommand.h"
#include "cli/SiteCommand.h"
#include "tests/support/TempTree.h"

namespace pagetally::cli {
namespace {

class BudgetsTest : public ::testing::Test {
 protected:
  BudgetsTest() {
    // index.html: an image, a script and a font known only by its first bytes; a.html: the
    // same image and a video. 2,000 + 3,000 + 1,500 and 2,000 + 5,000 bytes; the video is named
    // .bin so that only its bytes tell.
    tree.WriteFile("site/index.html", "src=img/logo.png src=app.js src=type.bin");
    tree.WriteFile("site/news/a.html", "src=../img/logo.png src=../film.bin");
    tree.WriteFile("site/img/logo.png", "\x89PNG\r\n\x1a\n" + std::string(1992, 'P'));
    tree.WriteFile("site/app.js", std::string(3000, 'j'));
    tree.WriteFile("site/type.bin", "wOF2" + std::string(1496, 'f'));
    tree.WriteFile("site/film.bin", std::string("\0\0\0\x18"
                                                "ftypmp42",
                                                12) +
                                        std::string(4988, 'm'));
  }

  int Run(const std::string& budgets, bool site = true) {
    tree.WriteFile("budget.json", budgets);
    ReportArguments arguments;
    arguments.lang = "English";
    arguments.budgets = tree.HostPath("budget.json");
    out.str("");
    err.str("");
    if (!site) {
      arguments.document = tree.HostPath("site/index.html");
      return RunReport(arguments, *fileSystem, out, err);
    }
    arguments.site = tree.HostPath("site");
    const site::FileSystemFactory perWorker = [this] { return testsupport::MakeFileSystem(tree); };
    return RunSiteReport(arguments, *fileSystem, perWorker, out, err);
  }

  testsupport::TempTree tree;
  std::unique_ptr<fs::LinuxFileSystem> fileSystem = testsupport::MakeFileSystem(tree);
  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(BudgetsTest, VerdictsByPathAndType) {
  struct Case {
    const char* budgets;
    int status;
    const char* reasons;
  };
  const Case cases[] = {
      // 3,000 bytes of script: over 2 KB, within 3 KB (3,072 bytes).
      {R"([{"resourceSizes": [{"resourceType": "script", "budget": 2}]}])", kExitOverBudget,
       "pagetally-report: budget script: pages over their limit: 1\n"
       "   index.html: 3000 bytes, limit 2048 bytes\n"},
      {R"([{"resourceSizes": [{"resourceType": "script", "budget": 3}]}])", kExitDone, ""},
      // A budget for every page, and a media budget for the news that the film exceeds.
      {R"([{"resourceCounts": [{"resourceType": "total", "budget": 4}]},
           {"path": "/news/", "resourceSizes": [{"resourceType": "media", "budget": 4}]}])",
       kExitOverBudget,
       "pagetally-report: budget media: pages over their limit: 1\n"
       "   news/a.html: 5000 bytes, limit 4096 bytes\n"},
      // The last budget that matches applies: "/" matches the news as well.
      {R"([{"path": "/news/", "resourceSizes": [{"resourceType": "media", "budget": 4}]},
           {"path": "/", "resourceSizes": [{"resourceType": "media", "budget": 10}]}])",
       kExitDone, ""},
      // The font is known by its first bytes; images by theirs; the page itself is a document.
      {R"([{"resourceCounts": [{"resourceType": "font", "budget": 0},
                               {"resourceType": "image", "budget": 1},
                               {"resourceType": "document", "budget": 1}]}])",
       kExitOverBudget,
       "pagetally-report: budget font count: pages over their limit: 1\n"
       "   index.html: 1 files, limit 0\n"},
      // Counts of all files, the page's own included.
      {R"([{"path": "/*.html$", "resourceCounts": [{"resourceType": "total", "budget": 3}]}])",
       kExitOverBudget,
       "pagetally-report: budget total count: pages over their limit: 1\n"
       "   index.html: 4 files, limit 3\n"},
      {R"([{"resourceSizes": [{"resourceType": "stylesheet", "budget": 0},
                              {"resourceType": "other", "budget": 0},
                              {"resourceType": "third-party", "budget": 0}]}])",
       kExitDone, ""},
      {R"([{"resourceSizes": [{"resourceType": "scripts", "budget": 1}]}])", kExitUsage,
       "pagetally-report: --budgets: '@' budget 1.resourceSizes[0]: unknown resource type "
       "'scripts'; the types are document, font, image, media, other, script, stylesheet, "
       "third-party and total\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.budgets), c.status) << c.budgets;
    std::string reasons = c.reasons;
    if (const std::size_t at = reasons.find('@'); at != std::string::npos) {
      reasons.replace(at, 1, tree.HostPath("budget.json"));
    }
    EXPECT_EQ(err.str(), reasons) << c.budgets;
  }
}

TEST_F(BudgetsTest, ADocumentIsThePathOfItsName) {
  EXPECT_EQ(
      Run(R"([{"path": "/index.html", "resourceSizes": [{"resourceType": "total", "budget": 6}]}])",
          false),
      kExitOverBudget);
  EXPECT_EQ(err.str(), "pagetally-report: budget total: size 6540 bytes, limit 6144 bytes\n");
  EXPECT_EQ(
      Run(R"([{"path": "/news/", "resourceSizes": [{"resourceType": "total", "budget": 6}]}])",
          false),
      kExitDone);
  // Timings need a browser: they are read and checked, and said to be left out.
  EXPECT_EQ(Run(R"([{"timings": [{"metric": "interactive", "budget": 5000}]}])", false), kExitDone);
  EXPECT_EQ(err.str(),
            "pagetally-report: --budgets: timings need a browser; they are not checked\n");
}

}  // namespace
}  // namespace pagetally::cli
