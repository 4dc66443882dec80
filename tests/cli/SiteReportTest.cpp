// pagetally-report --site: the whole site report, in this process.
#include "cli/SiteReport.h"

#include <gtest/gtest.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>

#include "cli/ReportCommand.h"
#include "tests/cli/ProcessRun.h"
#include "tests/support/TempTree.h"

namespace pagetally::cli {
namespace {

// The report of the fixture's site, whatever the number of workers.
constexpr const char* kSiteReport =
    "index.html :  3 files, 0 absent, 395 bytes\n"
    "news/b.HTM :  3 files, 0 absent, 386 bytes\n"
    "news/a.html :  3 files, 1 absent, 347 bytes\n"
    "Pages:  3\n"
    "Heaviest pages:\n"
    "   index.html :  395 bytes\n"
    "   news/b.HTM :  386 bytes\n"
    "   news/a.html :  347 bytes\n"
    "Files most pages pull in:\n"
    "   img/logo.gif :  3 pages, 300 bytes\n"
    "   img/a.gif :  2 pages, 50 bytes\n";

class SiteReportTest : public ::testing::Test {
 protected:
  SiteReportTest() {
    tree.WriteFile("site/index.html", "<img src=\"img/logo.gif\"><img src=\"img/a.gif\">");
    tree.WriteFile("site/news/a.html", "<img src=\"../img/logo.gif\"><img src=\"gone.gif\">");
    tree.WriteFile("site/news/b.HTM", "src=../img/logo.gif src=../IMG/A.GIF");
    tree.WriteFile("site/news/notes.txt", "src=../img/logo.gif");
    tree.WriteFile("site/.drafts/x.html", "src=../img/logo.gif");
    tree.WriteFile("site/img/logo.gif", std::string(300, 'L'));
    tree.WriteFile("site/img/a.gif", std::string(50, 'A'));
  }

  int Run(ReportArguments arguments) {
    out.str("");
    err.str("");
    if (!arguments.site) arguments.site = tree.HostPath("site");
    if (!arguments.lang) arguments.lang = "English";
    const site::FileSystemFactory perWorker = [this] { return testsupport::MakeFileSystem(tree); };
    return RunSiteReport(arguments, *fileSystem, perWorker, out, err);
  }

  testsupport::TempTree tree;
  std::unique_ptr<fs::LinuxFileSystem> fileSystem = testsupport::MakeFileSystem(tree);
  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(SiteReportTest, PagesHeaviestFirstThenTheSummary) {
  for (const unsigned jobs : {1u, 3u}) {
    ReportArguments arguments;
    arguments.jobs = jobs;
    EXPECT_EQ(Run(arguments), kExitDone) << err.str();
    EXPECT_EQ(out.str(), kSiteReport);
    EXPECT_EQ(err.str(), "");
  }
}

// The documents are told apart from names that only look like them by the workers; the
// report is the one without them, on any number of workers.
TEST_F(SiteReportTest, NamesTheFileListDoesNotShowHaveNoPage) {
  tree.WriteFile("site/news/A.HTML", "src=../img/logo.gif");  // a hidden case twin of a.html
  tree.WriteFile("site/system.html", "src=img/logo.gif");
  tree.WriteFile("site/folder.html/notes.txt", "x");
  ASSERT_EQ(symlink(tree.HostPath("site/nowhere").c_str(), tree.HostPath("site/dead.html").c_str()),
            0);
  for (const auto& [name, attribute] :
       {std::pair{"site/news/A.HTML", "0x2"}, std::pair{"site/system.html", "0x4"}}) {
    const std::string path = tree.HostPath(name);
    if (setxattr(path.c_str(), "user.DOSATTRIB", attribute, std::strlen(attribute), 0) != 0) {
      ASSERT_EQ(errno, ENOTSUP) << name;
      GTEST_SKIP() << "no user extended attributes here";
    }
  }
  for (const unsigned jobs : {1u, 3u}) {
    ReportArguments arguments;
    arguments.jobs = jobs;
    EXPECT_EQ(Run(arguments), kExitDone) << err.str();
    EXPECT_EQ(out.str(), kSiteReport) << jobs;
  }
}

TEST_F(SiteReportTest, BudgetPerPageListsThePagesOverIt) {
  ReportArguments arguments;
  arguments.lang = "Russian";
  arguments.budget = 386;
  arguments.extensions = {"html"};
  EXPECT_EQ(Run(arguments), kExitOverBudget);
  EXPECT_EQ(out.str(),
            "index.html :  3 файлов, 0 отсутствует, 395 байт\n"
            "news/a.html :  3 файлов, 1 отсутствует, 347 байт\n"
            "Страниц:  2\n"
            "Самые тяжёлые страницы:\n"
            "   index.html :  395 байт\n"
            "   news/a.html :  347 байт\n"
            "Файлы, которые подключает больше всего страниц:\n"
            "   img/logo.gif :  2 страниц, 300 байт\n"
            "Сверх бюджета в 386 байт: 1 страниц\n"
            "   index.html :  395 байт\n");
  arguments.budget = 395;
  EXPECT_EQ(Run(arguments), kExitDone);
  EXPECT_EQ(out.str().find("Сверх"), std::string::npos);
}

TEST_F(SiteReportTest, CompressedTotalsPerPageAndABudgetOnOne) {
  ReportArguments arguments;
  arguments.compressed = {.gzip = true, .br = true};
  arguments.budget = 60;
  arguments.budgetOn = ReportArguments::BudgetColumn::Br;
  EXPECT_EQ(Run(arguments), kExitOverBudget);
  // Each figure is the sum of those that `gzip -9 -n` and `brotli -q 11` give the files.
  EXPECT_EQ(out.str(),
            "index.html :  3 files, 0 absent, 395 bytes, gzip 97, br 63\n"
            "news/b.HTM :  3 files, 0 absent, 386 bytes, gzip 101, br 63\n"
            "news/a.html :  3 files, 1 absent, 347 bytes, gzip 79, br 51\n"
            "Pages:  3\n"
            "Heaviest pages:\n"
            "   index.html :  395 bytes\n"
            "   news/b.HTM :  386 bytes\n"
            "   news/a.html :  347 bytes\n"
            "Files most pages pull in:\n"
            "   img/logo.gif :  3 pages, 300 bytes\n"
            "   img/a.gif :  2 pages, 50 bytes\n"
            "Over the budget of 60 bytes: 2 pages\n"
            "   index.html :  63 bytes\n"
            "   news/b.HTM :  63 bytes\n");
}

TEST_F(SiteReportTest, ExtendedRulesPerPage) {
  tree.WriteFile("site/news/a.html",
                 "<link rel=stylesheet href=\"../css/news.css\"><img src=\"../img/logo.gif\">");
  tree.WriteFile("site/css/news.css", "p{background:url(../img/a.gif)}");
  ReportArguments arguments;
  arguments.refs = ReportArguments::Refs::Extended;
  arguments.extensions = {"html"};
  EXPECT_EQ(Run(arguments), kExitDone);
  EXPECT_EQ(out.str(),
            "news/a.html :  4 files, 0 absent, 452 bytes\n"
            "index.html :  3 files, 0 absent, 395 bytes\n"
            "Pages:  2\n"
            "Heaviest pages:\n"
            "   news/a.html :  452 bytes\n"
            "   index.html :  395 bytes\n"
            "Files most pages pull in:\n"
            "   img/logo.gif :  2 pages, 300 bytes\n"
            "   img/a.gif :  2 pages, 50 bytes\n");
}

TEST_F(SiteReportTest, AFolderWithoutDocuments) {
  tree.MakeDirectory("empty");
  ReportArguments arguments;
  arguments.site = tree.HostPath("empty");
  EXPECT_EQ(Run(arguments), kExitDone);
  EXPECT_EQ(out.str(), "Pages:  0\n");
}

TEST_F(SiteReportTest, AMissingFolderOrAFileIsAUsageError) {
  ReportArguments arguments;
  arguments.site = tree.HostPath("none");
  EXPECT_EQ(Run(arguments), kExitUsage);
  EXPECT_EQ(err.str(), "pagetally-report: '" + tree.HostPath("none") + "' does not exist\n");
  arguments.site = tree.HostPath("site/index.html");
  EXPECT_EQ(Run(arguments), kExitUsage);
  EXPECT_EQ(err.str(),
            "pagetally-report: '" + tree.HostPath("site/index.html") + "' is not a folder\n");
  EXPECT_EQ(out.str(), "");
}

TEST_F(SiteReportTest, TheCommandRunsTheSiteReport) {
  const testing::ProcessResult result =
      testing::RunProgram(PAGETALLY_REPORT_BINARY, {"--site", ".", "--lang", "English"},
                          tree.HostPath("site/news"), {});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out,
            "b.HTM :  3 files, 0 absent, 386 bytes\n"
            "a.html :  3 files, 1 absent, 347 bytes\n"
            "Pages:  2\n"
            "Heaviest pages:\n"
            "   b.HTM :  386 bytes\n"
            "   a.html :  347 bytes\n"
            "Files most pages pull in:\n"
            "   " +
                tree.HostPath("site/img/logo.gif") + " :  2 pages, 300 bytes\n");
}

}  // namespace
}  // namespace pagetally::cli
