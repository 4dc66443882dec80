// SPDX-License-Identifier: MIT
// pagetally-report --site: the whole site report, in this process.
#include "cli/SiteCommand.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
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
    "Pages with absent files:  1\n"
    "Heaviest pages:\n"
    "   index.html :  395 bytes\n"
    "   news/b.HTM :  386 bytes\n"
    "   news/a.html :  347 bytes\n"
    "Files most pages pull in:\n"
    "   img/logo.gif :  3 pages, 300 bytes\n"
    "   img/a.gif :  2 pages, 50 bytes\n";

// Runs RunSiteReport directly on a small site in a temporary tree and keeps what it prints in two
// string streams. Each test adds to the tree or changes the arguments, calls Run, then compares
// the exit code and the exact text. The expected byte counts rest on the lengths of the files
// written here, so editing a fixture file means recomputing them throughout.
class SiteReportTest : public ::testing::Test {
 protected:
  // A page's size is its own length plus that of the files found for it: index.html is 45 + 300 +
  // 50 = 395, news/b.HTM is 36 + 300 + 50 = 386, and news/a.html is 47 + 300 = 347. The page
  // itself is one of its "3 files", and so is an absent entry.
  SiteReportTest() {
    tree.WriteFile("site/index.html", "<img src=\"img/logo.gif\"><img src=\"img/a.gif\">");
    tree.WriteFile("site/news/a.html", "<img src=\"../img/logo.gif\"><img src=\"gone.gif\">");
    // Unquoted values, an upper-case extension and a path in the wrong case: ../IMG/A.GIF has to
    // be matched to img/a.gif on a file system that may tell the two apart.
    tree.WriteFile("site/news/b.HTM", "src=../img/logo.gif src=../IMG/A.GIF");
    // These two name the logo but must not become pages: one has no document extension, the other
    // lies in a folder whose name starts with a dot. If either were read, logo.gif would show more
    // than 3 pages.
    tree.WriteFile("site/news/notes.txt", "src=../img/logo.gif");
    tree.WriteFile("site/.drafts/x.html", "src=../img/logo.gif");
    tree.WriteFile("site/img/logo.gif", std::string(300, 'L'));
    tree.WriteFile("site/img/a.gif", std::string(50, 'A'));
  }

  // Takes the arguments by value, so the defaults filled in here don't reach the caller's copy and
  // a test can change one field and run again. Both streams are emptied first, so out and err hold
  // the last run alone. Language is fixed to English unless a test sets one, as the expected text
  // depends on it.
  int Run(ReportArguments arguments) {
    out.str("");
    err.str("");
    if (!arguments.site) arguments.site = tree.HostPath("site");
    if (!arguments.lang) arguments.lang = "English";
    // Each call builds a new file system over the same tree, so workers need not share the one
    // passed beside it.
    const site::FileSystemFactory perWorker = [this] { return testsupport::MakeFileSystem(tree); };
    return RunSiteReport(arguments, *fileSystem, perWorker, out, err);
  }

  // Must stay above fileSystem, whose initializer uses it; members are built in this order and
  // destroyed in reverse. The files are written only after both exist, in the constructor body and
  // in the tests, so the file system has to see later changes to the tree.
  testsupport::TempTree tree;
  std::unique_ptr<fs::LinuxFileSystem> fileSystem = testsupport::MakeFileSystem(tree);
  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(SiteReportTest, PagesHeaviestFirstThenTheSummary) {
  // One worker and several must give the same bytes, so the order of pages can't depend on which
  // worker finishes first.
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
  // Each of the names added here would raise the page count above 3 if taken for a page, and the
  // two files that name logo.gif would also raise its count of pages.
  tree.WriteFile("site/news/A.HTML", "src=../img/logo.gif");  // a hidden case twin of a.html
  tree.WriteFile("site/system.html", "src=img/logo.gif");
  // A folder with a document's name: it must be told from a file by its type, not by its
  // extension.
  tree.WriteFile("site/folder.html/notes.txt", "x");
  // The target is never created, so the link has a document's name but nothing to open behind it.
  ASSERT_EQ(symlink(tree.HostPath("site/nowhere").c_str(), tree.HostPath("site/dead.html").c_str()),
            0);
  // In a DOS attribute value, 0x2 marks a hidden file and 0x4 a system file.
  for (const auto& [name, attribute] :
       {std::pair{"site/news/A.HTML", "0x2"}, std::pair{"site/system.html", "0x4"}}) {
    const std::string path = tree.HostPath(name);
    // The value is stored without its terminating null. Where the temporary folder's file system
    // has no user attributes the test is skipped, as both files would then be ordinary pages;
    // another error fails it.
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
  // Over means strictly more than the budget: at 386 only index.html with 395 is over, and at 395,
  // its exact size, nothing is.
  arguments.budget = 386;
  // Leaves news/b.HTM out, so img/a.gif is pulled in by index.html alone and drops from the shared
  // files, which need at least two pages.
  arguments.extensions = {"html"};
  EXPECT_EQ(Run(arguments), kExitOverBudget);
  EXPECT_EQ(out.str(),
            "index.html :  3 файлов, 0 отсутствует, 395 байт\n"
            "news/a.html :  3 файлов, 1 отсутствует, 347 байт\n"
            "Страниц:  2\n"
            "Страниц с отсутствующими файлами:  1\n"
            "Самые тяжёлые страницы:\n"
            "   index.html :  395 байт\n"
            "   news/a.html :  347 байт\n"
            "Файлы, которые подключает больше всего страниц:\n"
            "   img/logo.gif :  2 страниц, 300 байт\n"
            "Сверх бюджета в 386 байт: 1 страниц\n"
            "   index.html :  395 байт\n");
  // With no page over the limit the budget section disappears altogether, heading included.
  arguments.budget = 395;
  EXPECT_EQ(Run(arguments), kExitDone);
  EXPECT_EQ(out.str().find("Сверх"), std::string::npos);
}

TEST_F(SiteReportTest, CompressedTotalsPerPageAndABudgetOnOne) {
  ReportArguments arguments;
  arguments.compressed = {.gzip = true, .br = true};
  arguments.budget = 60;
  // The budget is now held against the br column: 63, 63 and 51 against 60 puts two pages over.
  // The list of pages over it shows the br figures, while the heaviest pages are still ranked and
  // shown by their plain size.
  arguments.budgetOn = ReportArguments::BudgetColumn::Br;
  EXPECT_EQ(Run(arguments), kExitOverBudget);
  // Each figure is the sum of those that `gzip -9 -n` and `brotli -q 11` give the files.
  EXPECT_EQ(out.str(),
            "index.html :  3 files, 0 absent, 395 bytes, gzip 97, br 63\n"
            "news/b.HTM :  3 files, 0 absent, 386 bytes, gzip 101, br 63\n"
            "news/a.html :  3 files, 1 absent, 347 bytes, gzip 79, br 51\n"
            "Pages:  3\n"
            "Pages with absent files:  1\n"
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

// --exclude, repeatable: FrontPage's metadata folders and one page left out of the site.
TEST_F(SiteReportTest, ExcludedDocumentsAreNoPages) {
  tree.WriteFile("site/_vti_cnf/index.html", "vti");
  tree.WriteFile("site/news/_vti_cnf/a.html", "vti");
  ReportArguments arguments;
  // Patterns are matched against paths relative to the site. The first has to catch _vti_cnf both
  // at the top and under news; the second takes out news/b.HTM, which leaves img/a.gif with one
  // page and so off the shared list.
  arguments.excludes = {"**/_vti_cnf/**", "news/b.*"};
  EXPECT_EQ(Run(arguments), kExitDone) << err.str();
  EXPECT_EQ(out.str(),
            "index.html :  3 files, 0 absent, 395 bytes\n"
            "news/a.html :  3 files, 1 absent, 347 bytes\n"
            "Pages:  2\n"
            "Pages with absent files:  1\n"
            "Heaviest pages:\n"
            "   index.html :  395 bytes\n"
            "   news/a.html :  347 bytes\n"
            "Files most pages pull in:\n"
            "   img/logo.gif :  2 pages, 300 bytes\n");
}

TEST_F(SiteReportTest, ExtendedRulesPerPage) {
  // Replaces the fixture's page with one that reaches a.gif only through a style sheet. The
  // extended rules count 71 for the page, 31 for the sheet, 300 and 50, which makes 452 and puts
  // it ahead of index.html. The classic rules don't follow the link element and stop at 71 + 300 =
  // 371.
  tree.WriteFile("site/news/a.html",
                 "<link rel=stylesheet href=\"../css/news.css\"><img src=\"../img/logo.gif\">");
  tree.WriteFile("site/css/news.css", "p{background:url(../img/a.gif)}");
  ReportArguments arguments;
  arguments.refs = ReportArguments::Refs::Extended;
  arguments.extensions = {"html"};
  EXPECT_EQ(Run(arguments), kExitDone);
  EXPECT_EQ(out.str(),
            "news/a.html :  4 files, 0 absent, 452 bytes, classic rules 371, 0 external\n"
            "index.html :  3 files, 0 absent, 395 bytes, classic rules 395, 0 external\n"
            "Pages:  2\n"
            "Pages with absent files:  0\n"
            "Heaviest pages:\n"
            "   news/a.html :  452 bytes\n"
            "   index.html :  395 bytes\n"
            "Files most pages pull in:\n"
            "   img/logo.gif :  2 pages, 300 bytes\n"
            "   img/a.gif :  2 pages, 50 bytes\n");
}

// The machine formats carry every page with its totals, the count, the shared files and
// the budget; names are escaped, quoted and fenced as in the single-document formats.
TEST_F(SiteReportTest, EachFormatCarriesTheWholeReport) {
  // One name that tests each format's escaping: a bar for Markdown, a comma for CSV and a lone
  // byte 0xE9, which is not valid UTF-8. The page is 13 bytes and a.gif 50, so it comes last with
  // 63.
  tree.WriteFile("site/a|b,\xe9.html", "src=img/a.gif");
  // JSON must be valid UTF-8, so the stray byte becomes the replacement character in "path", and
  // "pathBytes" gives the real name in hex. Here "processed" leaves out absent entries:
  // news/a.html has 2 + 1 = 3.
  const std::string json = R"({
  "version": 1,
  "site": ")" + tree.HostPath("site") +
                           R"(",
  "extensions": ["html", "htm", "php"],
  "refs": "classic",
  "pages": [
    {"path": "index.html", "processed": 3, "absent": 0, "total": 3, "totalBytes": 395, "gzipBytes": 97, "brBytes": 63, "listFull": false, "overBudget": true},
    {"path": "news/b.HTM", "processed": 3, "absent": 0, "total": 3, "totalBytes": 386, "gzipBytes": 101, "brBytes": 63, "listFull": false, "overBudget": true},
    {"path": "news/a.html", "processed": 2, "absent": 1, "total": 3, "totalBytes": 347, "gzipBytes": 79, "brBytes": 51, "listFull": false, "overBudget": false},
    {"path": "a|b,�.html", "pathBytes": "617c622ce92e68746d6c", "processed": 2, "absent": 0, "total": 2, "totalBytes": 63, "gzipBytes": 57, "brBytes": 29, "listFull": false, "overBudget": false}
  ],
  "pageCount": 4,
  "absentPages": 1,
  "sharedFiles": [
    {"path": "img/logo.gif", "pages": 3, "size": 300},
    {"path": "img/a.gif", "pages": 3, "size": 50}
  ],
  "budget": {"bytes": 60, "on": "br", "overPages": 2},
  "checks": [
    {"check": "budget", "failed": true, "figure": 2, "limit": 60, "on": "br", "failures": [
      {"page": "index.html", "file": "index.html", "line": null, "column": null, "bytes": 63},
      {"page": "news/b.HTM", "file": "news/b.HTM", "line": null, "column": null, "bytes": 63}
    ]}
  ],
  "failed": ["budget"]
}
)";
  // The name with a comma is quoted and keeps its raw byte. The total row adds up the pages, so a
  // shared file counts once for each page that uses it: 395 + 386 + 347 + 63 = 1191. Fields that
  // don't apply to a kind of row stay empty, so each row has the header's 13 columns.
  const std::string csv =
      "kind,path,processed,absent,total,totalBytes,gzipBytes,brBytes,listFull,overBudget,pages,"
      "size,failed\r\n"
      "page,index.html,3,0,3,395,97,63,false,true,,,budget\r\n"
      "page,news/b.HTM,3,0,3,386,101,63,false,true,,,budget\r\n"
      "page,news/a.html,2,1,3,347,79,51,false,false,,,\r\n"
      "page,\"a|b,\xe9.html\",2,0,2,63,57,29,false,false,,,\r\n"
      "shared,img/logo.gif,,,,,,,,,3,300,\r\n"
      "shared,img/a.gif,,,,,,,,,3,50,\r\n"
      "total,,10,1,11,1191,334,206,,,4,,budget\r\n";
  // The bar is escaped so that it doesn't end the table cell, and the stray byte is written out as
  // the four characters \xe9.
  const std::string markdown =
      "| Page | Total | Absent | Total size | gzip | br | Over budget |\n"
      "|:--|--:|--:|--:|--:|--:|:--|\n"
      "| `index.html` | 3 | 0 | 395 | 97 | 63 | over |\n"
      "| `news/b.HTM` | 3 | 0 | 386 | 101 | 63 | over |\n"
      "| `news/a.html` | 3 | 1 | 347 | 79 | 51 |  |\n"
      "| `a\\|b,\\xe9.html` | 2 | 0 | 63 | 57 | 29 |  |\n"
      "\n"
      "Pages: 4 · With absent files: 1 · Over the budget of 60 bytes (br): 2\n"
      "\n"
      "**budget: failed** · pages over the limit of 60 bytes: 2 (br)\n"
      "- `index.html`: 63 bytes\n"
      "- `news/b.HTM`: 63 bytes\n"
      "\n"
      "| Shared file | Pages | Size |\n"
      "|:--|--:|--:|\n"
      "| `img/logo.gif` | 3 | 300 |\n"
      "| `img/a.gif` | 3 | 50 |\n";
  for (const auto& [format, expected] :
       {std::pair{ReportFormat::Json, json}, std::pair{ReportFormat::Csv, csv},
        std::pair{ReportFormat::Markdown, markdown}}) {
    ReportArguments arguments;
    arguments.format = format;
    arguments.lang = "Russian";  // the machine formats do not change with the language
    arguments.compressed = {.gzip = true, .br = true};
    arguments.budget = 60;
    arguments.budgetOn = ReportArguments::BudgetColumn::Br;
    EXPECT_EQ(Run(arguments), kExitOverBudget) << err.str();
    EXPECT_EQ(out.str(), expected);
    // The reasons are in the report's language, whatever the format.
    EXPECT_EQ(err.str(),
              "pagetally-report: budget (br): страниц сверх предела в 60 байт: 2\n"
              "   index.html: 63 байт\n"
              "   news/b.HTM: 63 байт\n");
  }
}

// --top and --only-failures cut the table of pages and leave the counts, the verdicts and
// the totals row whole; --only-failures leaves the shared files out.
TEST_F(SiteReportTest, TopAndOnlyFailuresCutTheTableOfPages) {
  // With a budget of 390 only index.html is over, and only news/a.html has an absent entry.
  // news/b.HTM passes both checks and is the row that onlyFailures drops.
  const std::string head =
      "| Page | Total | Absent | Total size | Over budget |\n"
      "|:--|--:|--:|--:|:--|\n";
  const std::string index = "| `index.html` | 3 | 0 | 395 | over |\n";
  const std::string b = "| `news/b.HTM` | 3 | 0 | 386 |  |\n";
  const std::string a = "| `news/a.html` | 3 | 1 | 347 |  |\n";
  // Shared by the Markdown cases, cut or not: the absent verdict still names news/a.html when its
  // row is not shown.
  const std::string counts =
      "\nPages: 3 · With absent files: 1 · Over the budget of 390 bytes: 1\n"
      "\n"
      "**budget: failed** · pages over the limit of 390 bytes: 1\n"
      "- `index.html`: 395 bytes\n"
      "**absent: failed** · absent or unusable entries: 1\n"
      "- `news/a.html` line 1: `gone.gif` (absent)\n";
  const std::string shared =
      "\n| Shared file | Pages | Size |\n"
      "|:--|--:|--:|\n"
      "| `img/logo.gif` | 3 | 300 |\n"
      "| `img/a.gif` | 2 | 50 |\n";
  // One way of cutting the table, with the whole report expected from it.
  struct Case {
    ReportFormat format;
    std::optional<std::size_t> top;
    bool onlyFailures;
    std::string report;
  };
  // The "Shown" line appears only when rows were cut. In the CSV case the size column goes along
  // with the shared files, yet the total row still covers all three pages: 395 + 386 + 347 = 1128,
  // and 3 + 3 + 2 = 8 processed. Its last field joins the failed checks with a semicolon.
  const Case cases[] = {
      {ReportFormat::Markdown, std::nullopt, false, head + index + b + a + counts + shared},
      {ReportFormat::Markdown, 2, false,
       head + index + b + "\nShown: 2 of 3 pages\n" + counts + shared},
      {ReportFormat::Markdown, std::nullopt, true,
       head + index + a + "\nShown: 2 of 3 pages\n" + counts},
      {ReportFormat::Markdown, 1, true, head + index + "\nShown: 1 of 3 pages\n" + counts},
      {ReportFormat::Csv, std::nullopt, true,
       "kind,path,processed,absent,total,totalBytes,listFull,overBudget,pages,failed\r\n"
       "page,index.html,3,0,3,395,false,true,,budget\r\n"
       "page,news/a.html,2,1,3,347,false,false,,absent\r\n"
       "total,,8,1,9,1128,,,3,absent;budget\r\n"},
  };
  for (const Case& c : cases) {
    ReportArguments arguments;
    arguments.format = c.format;
    arguments.budget = 390;
    // Makes absent entries a failure of their own, so onlyFailures keeps news/a.html although it
    // is within the budget.
    arguments.failOn.absent = true;
    arguments.top = c.top;
    arguments.onlyFailures = c.onlyFailures;
    EXPECT_EQ(Run(arguments), kExitOverBudget);
    EXPECT_EQ(out.str(), c.report);
  }
}

// Without a budget, the machine formats leave its keys and columns out; an empty site is
// a report of no pages.
TEST_F(SiteReportTest, FormatsOfAFolderWithoutDocuments) {
  tree.MakeDirectory("empty");
  // The lists stay as empty arrays and "failed" is still there, so a reader of the JSON finds the
  // same keys on an empty site; "budget" and "checks" come only with a limit.
  const std::string json = R"({
  "version": 1,
  "site": ")" + tree.HostPath("empty") +
                           R"(",
  "extensions": ["shtml"],
  "refs": "extended",
  "pages": [],
  "pageCount": 0,
  "absentPages": 0,
  "sharedFiles": [],
  "failed": []
}
)";
  // The string literals are wrapped in std::string because every element of the braced list must
  // have the same pair type for the loop to compile.
  for (const auto& [format, expected] :
       {std::pair{ReportFormat::Json, json},
        std::pair{ReportFormat::Csv,
                  std::string("kind,path,processed,absent,total,totalBytes,classicTotalBytes,"
                              "external,listFull,pages\r\n"
                              "total,,0,0,0,0,0,0,,0\r\n")},
        std::pair{ReportFormat::Markdown,
                  std::string("| Page | Total | Absent | Total size | Classic total | External |\n"
                              "|:--|--:|--:|--:|--:|--:|\n\n"
                              "Pages: 0 · With absent files: 0\n")}}) {
    ReportArguments arguments;
    arguments.site = tree.HostPath("empty");
    arguments.format = format;
    arguments.extensions = {"shtml"};
    // Adds the classic total and the external count as columns, even with no page to fill them.
    arguments.refs = ReportArguments::Refs::Extended;
    EXPECT_EQ(Run(arguments), kExitDone);
    EXPECT_EQ(out.str(), expected);
  }
}

// --fail-on absent fails the run when a page has an absent entry, and changes nothing
// that the report shows.
// Folders a page that the run could not reach or would not go into are listed with their
// reason in every format and on standard error, and fail the run with --fail-on skipped:
// followed links back up and out of the site, a folder and a page whose paths pass what
// the system takes.
TEST_F(SiteReportTest, SkippedFoldersAndPagesAreSaidInEveryFormat) {
  // Followed, this link would lead from news back to the site and round again without end.
  ASSERT_EQ(symlink(tree.HostPath("site").c_str(), tree.HostPath("site/news/up").c_str()), 0);
  // Points at the tree's root, which lies above the site, so following it would bring in files
  // that are not the site's.
  ASSERT_EQ(symlink(tree.root().c_str(), tree.HostPath("site/out").c_str()), 0);
  // Folders whose names fill the path up to the system's limit, made a level at a time
  // from the one above, as no whole path to them can be given.
  const std::string name(250, 'd');
  // Each step works relative to an open folder, so the system only sees one short name at a time
  // and the limit on whole paths doesn't apply.
  int folder = open(tree.HostPath("site").c_str(), O_RDONLY | O_DIRECTORY);
  std::string shown;
  // Each level adds 250 characters and a slash. The loop ends when one more level would reach
  // 4096, the size of the longest path with its terminating null. With a site path of 40
  // characters it makes 16 levels, to 4056; the folder made next would need 4307.
  for (std::size_t length = tree.HostPath("site").size(); length + 251 < 4096; length += 251) {
    ASSERT_EQ(mkdirat(folder, name.c_str(), 0755), 0);
    const int below = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY);
    // The parent is closed once the child is open, so only one descriptor is held however deep the
    // chain goes.
    close(folder);
    folder = below;
    shown += name + "/";
  }
  ASSERT_EQ(mkdirat(folder, name.c_str(), 0755), 0);  // its own path is too long
  const int page =
      openat(folder, (std::string(240, 'p') + ".html").c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(page, 0);
  close(page);
  close(folder);
  // The report names both by their path from the site, which is why shown starts empty and not
  // with the host path.
  const std::string deepFolder = shown + name;
  const std::string deepPage = shown + std::string(240, 'p') + ".html";
  const std::string loop = "a link back to a folder above it (a loop), not followed";
  const std::string outside = "a link to a folder outside the site, not followed";
  const std::string tooLong = "cannot be reached: File name too long";
  // A fragment that the format's report must contain; the rest of the report is not compared here.
  struct Case {
    ReportFormat format;
    std::string shows;
  };
  const Case cases[] = {
      {ReportFormat::Text, "Skipped, not read:  4\n   " + deepFolder + " : " + tooLong + "\n   " +
                               deepPage + " : " + tooLong + "\n   news/up : " + loop +
                               "\n   out : " + outside + "\n"},
      {ReportFormat::Json,
       "{\"path\": \"news/up\", \"reason\": \"link-loop\", \"message\": \"" + loop + "\"}"},
      {ReportFormat::Csv, "skipped,out,,,,,,,,outside-site\r\n"},
      {ReportFormat::Markdown, "| `news/up` | " + loop + " |\n"},
  };
  for (const Case& c : cases) {
    // failOn.skipped changes the exit code alone: the list in the report and the lines on standard
    // error are the same either way.
    for (const bool failOnSkipped : {false, true}) {
      ReportArguments arguments;
      arguments.format = c.format;
      arguments.followLinks = true;
      arguments.failOn.skipped = failOnSkipped;
      EXPECT_EQ(Run(arguments), failOnSkipped ? kExitOverBudget : kExitDone);
      EXPECT_NE(out.str().find(c.shows), std::string::npos) << out.str();
      EXPECT_EQ(err.str(), "pagetally-report: skipped '" + deepFolder + "': " + tooLong +
                               "\npagetally-report: skipped '" + deepPage + "': " + tooLong +
                               "\npagetally-report: skipped 'news/up': " + loop +
                               "\npagetally-report: skipped 'out': " + outside + "\n");
    }
  }
  // Without --follow-links the links are passed over in silence; the long paths stay.
  EXPECT_EQ(Run(ReportArguments{}), kExitDone);
  // The links are no longer entered, so they are not counted as skipped: 4 becomes 2, the deep
  // folder and the deep page.
  EXPECT_EQ(out.str().find("news/up"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("Skipped, not read:  2\n"), std::string::npos) << out.str();
}

// The text report is the same as without the option; only the exit code tells of the failure, and
// JSON adds the check's name under "failed". The exit code is kExitOverBudget although no budget
// is set, as it stands for any failed check.
TEST_F(SiteReportTest, FailOnAbsentPerPage) {
  ReportArguments arguments;
  arguments.failOn.absent = true;
  EXPECT_EQ(Run(arguments), kExitOverBudget);
  EXPECT_EQ(out.str(), kSiteReport);
  arguments.extensions = {"htm"};  // news/b.HTM alone has every file it names
  EXPECT_EQ(Run(arguments), kExitDone);
  arguments.format = ReportFormat::Json;
  arguments.extensions = {"html"};
  EXPECT_EQ(Run(arguments), kExitOverBudget);
  EXPECT_NE(out.str().find("\"absentPages\": 1,"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("\"failed\": [\"absent\"]"), std::string::npos) << out.str();
}

TEST_F(SiteReportTest, CodePageOptionReachesEveryPage) {
  // An English report reads an undeclared page in windows-1252; these names are Russian.
  tree.WriteFile("ru/a.html", "src=\xf4\xee\xf2\xee.gif");
  // The same bytes one folder down, so the two pages reach one file by different relative paths
  // and it can be counted as shared.
  tree.WriteFile("ru/b/c.html", "src=../\xf4\xee\xf2\xee.gif");
  // In windows-1251 the four bytes f4 ee f2 ee spell this name. Read as windows-1252 they give
  // other letters, so the first run below finds the file absent.
  tree.WriteFile("ru/фото.gif", "GIF");
  ReportArguments arguments;
  arguments.site = tree.HostPath("ru");
  EXPECT_EQ(Run(arguments), kExitDone) << err.str();
  EXPECT_NE(out.str().find("a.html :  2 files, 1 absent,"), std::string::npos) << out.str();
  arguments.codePage = "windows-1251";
  // Two workers as well as one, so that the option is seen to reach the workers and not just the
  // first file system.
  for (const unsigned jobs : {1u, 2u}) {
    arguments.jobs = jobs;
    EXPECT_EQ(Run(arguments), kExitDone) << err.str();
    EXPECT_NE(out.str().find("a.html :  2 files, 0 absent,"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("b/c.html :  2 files, 0 absent,"), std::string::npos) << out.str();
    // Found through its code page, the file is one that both pages pull in, and it is sent
    // like any other file.
    EXPECT_NE(out.str().find("   фото.gif :  2 pages, 3 bytes\n"), std::string::npos) << out.str();
  }
  // Compressing has to open the file by its real name, not by the bytes in the page. The plain
  // size is 15 for the page and 3 for the file, 18 in all.
  arguments.compressed = {.gzip = true, .br = false};
  arguments.jobs = 1;
  EXPECT_EQ(Run(arguments), kExitDone) << err.str();
  EXPECT_NE(out.str().find("b/c.html :  2 files, 0 absent, 18 bytes, gzip 58\n"), std::string::npos)
      << out.str();
}

// The headings for the heaviest pages and the shared files are left out when there is nothing to
// put under them.
TEST_F(SiteReportTest, AFolderWithoutDocuments) {
  tree.MakeDirectory("empty");
  ReportArguments arguments;
  arguments.site = tree.HostPath("empty");
  EXPECT_EQ(Run(arguments), kExitDone);
  EXPECT_EQ(out.str(), "Pages:  0\nPages with absent files:  0\n");
}

// The reason goes to standard error alone. Run empties the streams each time, so the last check on
// out covers the run on a file given as the site.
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

// Runs the built program as its own process, from inside site/news with "." as the site. Page
// names are then relative to news, while logo.gif lies above the site and is shown by its full
// path. img/a.gif has only b.HTM left to pull it in and is not listed.
TEST_F(SiteReportTest, TheCommandRunsTheSiteReport) {
  const testing::ProcessResult result =
      testing::RunProgram(PAGETALLY_REPORT_BINARY, {"--site", ".", "--lang", "English"},
                          tree.HostPath("site/news"), {});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out,
            "b.HTM :  3 files, 0 absent, 386 bytes\n"
            "a.html :  3 files, 1 absent, 347 bytes\n"
            "Pages:  2\n"
            "Pages with absent files:  1\n"
            "Heaviest pages:\n"
            "   b.HTM :  386 bytes\n"
            "   a.html :  347 bytes\n"
            "Files most pages pull in:\n"
            "   " +
                tree.HostPath("site/img/logo.gif") + " :  2 pages, 300 bytes\n");
}

}  // namespace
}  // namespace pagetally::cli
