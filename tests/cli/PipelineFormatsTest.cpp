// SPDX-License-Identifier: MIT
// Every format of one small site whose start page is over its budget, pulls in an absent
// file, names a file in another letter case and has grown since the last run, compared
// whole: each carries the same verdicts, with the referring file, line and column of each
// finding, and the changes since the baseline.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "cli/GivenFolder.h"
#include "cli/ReportCommand.h"
#include "tests/support/TempTree.h"

namespace pagetally::cli {
namespace {

// Sets up the same small site and the same earlier report for each test. Run() then makes one
// report in the format asked for, with three checks that all fail, and leaves the text in out and
// err for the test to compare. A test may call Run() several times or rewrite files between calls,
// as each call reads the tree anew.
class PipelineFormatsTest : public ::testing::Test {
 protected:
  PipelineFormatsTest() {
    // Three references, one on each line, so that line numbers tell them apart. The last is bare
    // text outside a tag, yet it becomes an entry, and its spelling in capitals makes it a second
    // entry for the same file. With its two CRLF breaks the page is 26 + 22 + 16 = 64 bytes.
    tree.WriteFile("site/index.html",
                   "<img src=\"img/logo.gif\">\r\n"
                   "<a src=pages/a.html>\r\n"
                   "src=IMG/Logo.gif");
    // At 300 bytes the logo counts twice in the total, once for each spelling: 64 + 300 + 29 + 300
    // = 693.
    tree.WriteFile("site/img/logo.gif", std::string(300, 'G'));
    tree.WriteFile("site/pages/a.html", "\r\n<img src=\"../img/gone.gif\">");
    // The last run: the page was smaller, pulled in old.gif, and the logo was larger.
    tree.WriteFile("old.json", R"({"version": 1, "entries": [
        {"entry": "index.html", "state": "found", "size": 60},
        {"entry": "img/logo.gif", "state": "found", "size": 350},
        {"entry": "old.gif", "state": "found", "size": 40}],
      "totalBytes": 450})");
  }

  // Returns the exit status and leaves the two streams in the members. The options other than
  // format, top and onlyFailures are fixed, which is why the formats can be held to the same
  // verdicts.
  int Run(ReportFormat format, std::optional<std::size_t> top = {}, bool onlyFailures = false) {
    ReportArguments arguments;
    arguments.top = top;
    arguments.onlyFailures = onlyFailures;
    arguments.document = tree.HostPath("site/index.html");
    arguments.lang = "English";
    arguments.format = format;
    arguments.budget = 300;
    arguments.audit = true;
    arguments.failOn.absent = true;
    arguments.baseline = tree.HostPath("old.json");
    arguments.failOn.growth = true;
    // The limit is a share of the baseline's total: half of 450 is 225, and the growth of 693 -
    // 450 = 243 lies past it.
    arguments.maxGrowth = "50%";
    // The streams outlive a call, so without this a second Run() in the same test would add to the
    // text of the first.
    out.str("");
    err.str("");
    return RunReport(arguments, *fileSystem, out, err);
  }

  // The order of these members matters: the file system is made from the tree, so the tree must be
  // declared first, and it is then destroyed last.
  testsupport::TempTree tree;
  std::unique_ptr<fs::LinuxFileSystem> fileSystem = testsupport::MakeFileSystem(tree);
  std::ostringstream out;
  std::ostringstream err;
};

// Standard error carries the same reasons whatever the format on standard output. Budget and
// growth speak of totals, while the absent entry is listed under its check with the file and line
// that name it.
const char* const kReasons =
    "pagetally-report: budget: total size 693 bytes, limit 300 bytes\n"
    "pagetally-report: absent: absent or unusable entries: 1\n"
    "   pages/a.html:2: pages/../img/gone.gif (absent)\n"
    "pagetally-report: growth: growth 243 bytes, limit 225 bytes\n";

// 693 bytes now against 450 then: the logo shrank by 50, the page grew by 4, two entries
// are new and one is absent; old.gif is gone.
const char* const kBaselineJson =
    R"(  "baseline": {"file": "@", "totalBytes": {"before": 450, "after": 693, "change": 243}, "count": {"before": 3, "after": 5, "change": 2}, "changes": [
    {"entry": "index.html", "state": "changed", "size": {"before": 60, "after": 64, "change": 4}},
    {"entry": "img/logo.gif", "state": "changed", "size": {"before": 350, "after": 300, "change": -50}},
    {"entry": "pages/a.html", "state": "new", "size": {"before": null, "after": 29, "change": null}},
    {"entry": "IMG/Logo.gif", "state": "new", "size": {"before": null, "after": 300, "change": null}},
    {"entry": "pages/../img/gone.gif", "state": "new", "size": {"before": null, "after": null, "change": null}},
    {"entry": "old.gif", "state": "gone", "size": {"before": 40, "after": null, "change": null}}
  ]}
}
)";

// `text` with the baseline's whole path for each "@".
std::string WithPath(std::string text, const std::string& path) {
  // The search goes on after the inserted path, not inside it. A path that itself holds "@" is
  // therefore copied once and left alone, where starting again at the same place would never end.
  for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
    text.replace(at, 1, path);
    at += path.size();
  }
  return text;
}

TEST_F(PipelineFormatsTest, Text) {
  EXPECT_EQ(Run(ReportFormat::Text), kExitOverBudget);
  EXPECT_EQ(err.str(), kReasons);
  // A new entry shows its size, except the absent one, which has none. The baseline's path is put
  // in at run time, since the tree lies elsewhere on each run.
  EXPECT_EQ(out.str(), WithPath("index.html :  64 bytes\n"
                                "img/logo.gif :  300 bytes\n"
                                "pages/a.html :  29 bytes\n"
                                "IMG/Logo.gif :  300 bytes\n"
                                "pages/../img/gone.gif - absent\n"
                                "Processed:  4 files\n"
                                "Absent:  1 files\n"
                                "Total:  5 files\n"
                                "Total size:  693 bytes\n"
                                "index.html:3: IMG/Logo.gif: case: write img/logo.gif\n"
                                "Compared with @:\n"
                                "   Total size: 450 -> 693 (+243) bytes\n"
                                "   Entries: 3 -> 5\n"
                                "   index.html : 60 -> 64 (+4) bytes\n"
                                "   img/logo.gif : 350 -> 300 (-50) bytes\n"
                                "   pages/a.html : new, 29 bytes\n"
                                "   IMG/Logo.gif : new, 300 bytes\n"
                                "   pages/../img/gone.gif : new\n"
                                "   old.gif : gone, 40 bytes\n",
                                tree.HostPath("old.json")));
}

TEST_F(PipelineFormatsTest, Json) {
  EXPECT_EQ(Run(ReportFormat::Json), kExitOverBudget);
  EXPECT_EQ(err.str(), kReasons);
  const std::string text = out.str();
  // The comparison starts at the checks and runs to the end of the report; the entries before them
  // are left out here. If the key were not there, substr would throw and the test would fail.
  const std::string checks = text.substr(text.find("  \"checks\""));
  EXPECT_EQ(checks,
            R"(  "checks": [
    {"check": "budget", "failed": true, "figure": 693, "limit": 300, "on": "raw", "failures": [
      {"entry": "index.html", "file": "index.html", "line": null, "column": null, "bytes": 693}
    ]},
    {"check": "absent", "failed": true, "figure": 1, "limit": 0, "failures": [
      {"entry": "pages/../img/gone.gif", "file": "pages/a.html", "line": 2, "column": null, "detail": "absent"}
    ]},
    {"check": "growth", "failed": true, "figure": 243, "limit": 225, "failures": [
      {"entry": "index.html", "file": "index.html", "line": null, "column": null, "bytes": 243, "limit": 225}
    ]}
  ],
)" + WithPath(kBaselineJson, tree.HostPath("old.json")));
}

TEST_F(PipelineFormatsTest, Csv) {
  EXPECT_EQ(Run(ReportFormat::Csv), kExitOverBudget);
  EXPECT_EQ(err.str(), kReasons);
  // The document's row carries the checks on totals, budget and growth; the absent entry's row
  // carries its own, and the totals row carries all three. The changes add up to the last figure:
  // 4 - 50 + 29 + 300 - 40 = 243. The gone entry has no index, being no part of this run.
  EXPECT_EQ(out.str(),
            "kind,index,entry,reference,referrer,line,state,reason,size,path,audit.findings,"
            "audit.write,audit.twins,failed,change\r\n"
            "entry,1,index.html,index.html,,,found,,64,index.html,,,,budget;growth,+4\r\n"
            "entry,2,img/logo.gif,img/logo.gif,1,1,found,,300,img/logo.gif,,,,,-50\r\n"
            "entry,3,pages/a.html,pages/a.html,1,2,found,,29,pages/a.html,,,,,new\r\n"
            "entry,4,IMG/Logo.gif,IMG/Logo.gif,1,3,found,,300,img/logo.gif,case,img/logo.gif,,,"
            "new\r\n"
            "entry,5,pages/../img/gone.gif,../img/gone.gif,3,2,absent,,,,,,,absent,new\r\n"
            "gone,,old.gif,,,,gone,,40,,,,,,-40\r\n"
            "total,,,,,,,,693,,,,,budget;absent;growth,+243\r\n");
}

TEST_F(PipelineFormatsTest, Markdown) {
  EXPECT_EQ(Run(ReportFormat::Markdown), kExitOverBudget);
  const std::string text = out.str();
  // The text is taken from the first empty line on, which is where the table of entries ends. The
  // table itself is compared in the test that follows.
  EXPECT_EQ(
      text.substr(text.find("\n\n")),
      "\n\nProcessed: 4 · Absent: 1 · Total: 5 · Total size: 693 bytes (report: 693)\n"
      "\n"
      "**budget: failed** · total size 693 bytes, limit 300 bytes\n"
      "**absent: failed** · absent or unusable entries: 1\n"
      "- `pages/a.html` line 2: `pages/../img/gone.gif` (absent)\n"
      "**growth: failed** · growth 243 bytes, limit 225 bytes\n"
      "\n" +
          WithPath("**Compared with `@`** · Total size: 450 → 693 (+243) bytes · Entries: 3 → 5\n",
                   tree.HostPath("old.json")) +
          "\n"
          "| Entry | Change | Before | After |\n"
          "|:--|:--|--:|--:|\n"
          "| `index.html` | +4 | 60 | 64 |\n"
          "| `img/logo.gif` | -50 | 350 | 300 |\n"
          "| `pages/a.html` | new |  | 29 |\n"
          "| `IMG/Logo.gif` | new |  | 300 |\n"
          "| `pages/../img/gone.gif` | new |  |  |\n"
          "| `old.gif` | gone | 40 |  |\n");
}

// --top and --only-failures cut the table of entries, and nothing else: the totals, the
// verdicts and the comparison stay whole.
TEST_F(PipelineFormatsTest, TopAndOnlyFailuresCutTheTableOfEntries) {
  const std::string head =
      "| # | Entry | On disk | State | Size | From | Line | Audit |\n"
      "|--:|:--|:--|:--|--:|:--|--:|:--|\n";
  // The empty first element makes rows[n] the row of entry n, so the expected tables below can be
  // read by entry number.
  const std::string rows[] = {
      "",
      "| 1 | `index.html` | `index.html` | found | 64 |  |  |  |\n",
      "| 2 | `img/logo.gif` | `img/logo.gif` | found | 300 | `index.html` | 1 |  |\n",
      "| 3 | `pages/a.html` | `pages/a.html` | found | 29 | `index.html` | 2 |  |\n",
      "| 4 | `IMG/Logo.gif` | `img/logo.gif` | found | 300 | `index.html` | 3 | case: write "
      "`img/logo.gif` |\n",
      "| 5 | `pages/../img/gone.gif` |  | absent |  | `pages/a.html` | 2 |  |\n",
  };
  EXPECT_EQ(Run(ReportFormat::Markdown), kExitOverBudget);
  const std::string whole = out.str();
  // Everything after the table, with the newline before it, so that this piece brings its own
  // empty line. It is taken from the uncut report and must turn up unchanged behind each cut
  // table.
  const std::string after = whole.substr(whole.find("\nProcessed:"));
  EXPECT_EQ(whole, head + rows[1] + rows[2] + rows[3] + rows[4] + rows[5] + after);
  struct Case {
    std::optional<std::size_t> top;
    bool onlyFailures;
    std::string table;
  };
  // A top of 9 is more than there are entries and shows all five, sorted 300, 300, 64, 29, with
  // the absent one last as it has no size. With both options the failures are picked first: entry
  // 1 is the heaviest of entries 1 and 5. Taking the heaviest first would have left entry 2, which
  // fails nothing.
  const Case cases[] = {
      // Heaviest first; equal sizes in work-list order.
      {2, false, head + rows[2] + rows[4] + "\nShown: 2 of 5 entries\n"},
      {9, false,
       head + rows[2] + rows[4] + rows[1] + rows[3] + rows[5] + "\nShown: 5 of 5 entries\n"},
      // The budget and the growth fail the document, the absent check entry 5.
      {std::nullopt, true, head + rows[1] + rows[5] + "\nShown: 2 of 5 entries\n"},
      {1, true, head + rows[1] + "\nShown: 1 of 5 entries\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(ReportFormat::Markdown, c.top, c.onlyFailures), kExitOverBudget);
    EXPECT_EQ(out.str(), c.table + after) << c.table;
    EXPECT_EQ(err.str(), kReasons);
  }
  // CSV leaves out the rows that are not shown, and the gone entry with them; the totals
  // row stays whole.
  EXPECT_EQ(Run(ReportFormat::Csv, 1, true), kExitOverBudget);
  // The entry that remains keeps its index and its verdicts, and the totals row still says 693 and
  // +243 though the rows above no longer add up to it.
  EXPECT_EQ(out.str(),
            "kind,index,entry,reference,referrer,line,state,reason,size,path,audit.findings,"
            "audit.write,audit.twins,failed,change\r\n"
            "entry,1,index.html,index.html,,,found,,64,index.html,,,,budget;growth,+4\r\n"
            "total,,,,,,,,693,,,,,budget;absent;growth,+243\r\n");
  // Nothing fails: no table at all, and the count.
  tree.WriteFile("site/pages/a.html", "\r\n");
  // Run() is of no use here, as its budget and baseline would still fail. Only the absent check is
  // set, and with the page emptied nothing refers to the absent file, so four entries are left and
  // none of them fails.
  ReportArguments arguments;
  arguments.document = tree.HostPath("site/index.html");
  arguments.lang = "English";
  arguments.format = ReportFormat::Markdown;
  arguments.onlyFailures = true;
  arguments.failOn.absent = true;
  out.str("");
  EXPECT_EQ(RunReport(arguments, *fileSystem, out, err), kExitDone);
  // The report opens with the count at once, with no table head before it.
  EXPECT_EQ(out.str().substr(0, out.str().find("Processed")), "\nShown: 0 of 4 entries\n\n");
}

TEST_F(PipelineFormatsTest, Sarif) {
  EXPECT_EQ(Run(ReportFormat::Sarif), kExitOverBudget);
  EXPECT_EQ(err.str(), kReasons);
  const std::string text = out.str();
  const std::size_t base = text.find("    \"originalUriBaseIds\"");
  // An ASSERT, because the next statement cuts the text at this place; going on without it would
  // throw instead of showing the report.
  ASSERT_NE(base, std::string::npos) << text;
  // The base address ends in "/", so that a relative address such as pages/a.html resolves inside
  // the site folder and not beside it. Failed checks are errors and the audit's finding is a
  // warning. A result about a total has no region, since no line is to blame.
  EXPECT_EQ(text.substr(base), "    \"originalUriBaseIds\": {\"SITEROOT\": {\"uri\": \"file://" +
                                   tree.HostPath("site") + "/\"}},\n" +
                                   R"(    "results": [
      {"ruleId": "absent", "ruleIndex": 0, "level": "error", "message": {"text": "'pages/../img/gone.gif' is absent"}, "locations": [{"physicalLocation": {"artifactLocation": {"uri": "pages/a.html", "uriBaseId": "SITEROOT"}, "region": {"startLine": 2}}}]},
      {"ruleId": "audit", "ruleIndex": 1, "level": "warning", "message": {"text": "'IMG/Logo.gif' works only where names are forgiven: case: write img/logo.gif"}, "locations": [{"physicalLocation": {"artifactLocation": {"uri": "index.html", "uriBaseId": "SITEROOT"}, "region": {"startLine": 3}}}]},
      {"ruleId": "budget", "ruleIndex": 2, "level": "error", "message": {"text": "'index.html' weighs 693 bytes, over the budget of 300 bytes"}, "locations": [{"physicalLocation": {"artifactLocation": {"uri": "index.html", "uriBaseId": "SITEROOT"}}}]},
      {"ruleId": "growth", "ruleIndex": 3, "level": "error", "message": {"text": "'index.html' grew by 243 bytes since the baseline, past the limit of 225 bytes"}, "locations": [{"physicalLocation": {"artifactLocation": {"uri": "index.html", "uriBaseId": "SITEROOT"}}}]}
    ],
    "properties": {"checks": [
      {"check": "budget", "failed": true, "figure": 693, "limit": 300, "on": "raw"},
      {"check": "absent", "failed": true, "figure": 1, "limit": 0},
      {"check": "growth", "failed": true, "figure": 243, "limit": 225}
    ]}
  }]
}
)");
}

TEST_F(PipelineFormatsTest, Junit) {
  EXPECT_EQ(Run(ReportFormat::Junit), kExitOverBudget);
  EXPECT_EQ(err.str(), kReasons);
  // One test case for each check, so three tests and three failures. The audit's finding about
  // IMG/Logo.gif is no check and has no place here.
  EXPECT_EQ(out.str(), R"(<?xml version="1.0" encoding="UTF-8"?>
<testsuites name="pagetally-report" tests="3" failures="3">
  <testsuite name="index.html" tests="3" failures="3" errors="0" skipped="0">
    <testcase classname="index.html" name="budget">
      <failure type="budget" message="total size 693 bytes, limit 300 bytes">index.html: 693 bytes</failure>
    </testcase>
    <testcase classname="index.html" name="absent">
      <failure type="absent" message="absent or unusable entries: 1">pages/a.html:2: pages/../img/gone.gif (absent)</failure>
    </testcase>
    <testcase classname="index.html" name="growth">
      <failure type="growth" message="growth 243 bytes, limit 225 bytes">index.html: +243 bytes, limit 225 bytes</failure>
    </testcase>
  </testsuite>
</testsuites>
)");
}

TEST_F(PipelineFormatsTest, Github) {
  EXPECT_EQ(Run(ReportFormat::Github), kExitOverBudget);
  EXPECT_EQ(err.str(), kReasons);
  // The document was named by its whole path, so the files are too.
  const std::string site = tree.HostPath("site") + "/";
  // The annotations come first, each with a line only where the finding has one, and the verdicts
  // of the checks follow as ordinary lines of the log.
  EXPECT_EQ(out.str(),
            "::error file=" + site +
                "pages/a.html,line=2,title=absent::'pages/../img/gone.gif' is absent\n"
                "::warning file=" +
                site +
                "index.html,line=3,title=audit::'IMG/Logo.gif' works only where names "
                "are forgiven: case: write img/logo.gif\n"
                "::error file=" +
                site +
                "index.html,title=budget::'index.html' weighs 693 bytes, over the "
                "budget of 300 bytes\n"
                "::error file=" +
                site +
                "index.html,title=growth::'index.html' grew by 243 bytes since the baseline, "
                "past the limit of 225 bytes\n"
                "pagetally-report: budget failed: total size 693 bytes, limit 300 bytes\n"
                "pagetally-report: absent failed: absent or unusable entries: 1\n"
                "pagetally-report: growth failed: growth 243 bytes, limit 225 bytes\n");
}

// GITHUB_STEP_SUMMARY names a file that the Markdown report is appended to; a file that
// cannot be written makes the run fail with status 2, not pass as done.
TEST_F(PipelineFormatsTest, GithubAppendsTheStepSummary) {
  // The file has text of its own beforehand, so that overwriting would show. The variable set next
  // belongs to the whole process, and so the test takes it out again at its end; otherwise later
  // runs in the same process would see it.
  tree.WriteFile("summary.md", "# Before\n");
  ::setenv("GITHUB_STEP_SUMMARY", tree.HostPath("summary.md").c_str(), 1);
  EXPECT_EQ(Run(ReportFormat::Github), kExitOverBudget);
  // Kept aside because the next Run() empties the stream, and needed again for the failing case.
  const std::string commands = out.str();
  EXPECT_EQ(Run(ReportFormat::Markdown), kExitOverBudget);
  std::ifstream summary(tree.HostPath("summary.md"));
  // The file is read after the Markdown run too, with the variable still set. That it holds the
  // report just once shows that the Github run appended it and the Markdown run did not.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(summary), {}), "# Before\n" + out.str());

  ::setenv("GITHUB_STEP_SUMMARY", tree.HostPath("site").c_str(), 1);  // a folder
  // The failed write outranks the checks: the status is no longer "over budget", though the same
  // checks fail as before. The commands still reach standard output in full, and standard error
  // holds just this one message.
  EXPECT_EQ(Run(ReportFormat::Github), kExitUsage);
  EXPECT_EQ(out.str(), commands);
  EXPECT_EQ(err.str(), "pagetally-report: cannot append the summary to '" + tree.HostPath("site") +
                           "': Is a directory\n");
  ::unsetenv("GITHUB_STEP_SUMMARY");
}

// A baseline of the other kind, or no report at all, is refused before anything is written.
TEST_F(PipelineFormatsTest, ABaselineMustBeAReportOfTheSameKind) {
  // The first is valid JSON of a known version, but it holds pages and no entries. The second is a
  // line of the text format, easily saved by mistake in place of the JSON.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"version": 1, "pages": []})", "is the report of a site, not of a document"},
      {"index.html :  64 bytes", "is not a JSON report"},
  };
  for (const auto& [text, why] : cases) {
    // Overwrites the good baseline that the fixture wrote, under the name that Run() passes on.
    tree.WriteFile("old.json", text);
    EXPECT_EQ(Run(ReportFormat::Json), kExitUsage);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(),
              "pagetally-report: --baseline: '" + tree.HostPath("old.json") + "' " + why + "\n");
  }
}

// Annotations are placed from the working folder: the folder as given goes first.
TEST(GivenFolderTest, AsTheCommandLineNamedIt) {
  // A folder comes back ready to be put in front of a file name: a leading "./" goes, and one "/"
  // ends it whether or not it was given. The working folder itself becomes empty, as "./" or "/"
  // there would change the path.
  const std::pair<const char*, const char*> sites[] = {
      {"public", "public/"},
      {"public/", "public/"},
      {"./public", "public/"},
      {".", ""},
      {"./", ""},
      {"/srv/www", "/srv/www/"},
  };
  for (const auto& [site, folder] : sites) EXPECT_EQ(GivenSiteFolder(site), folder) << site;
  // For a document, what is kept is the part up to the last "/", so "./a/b/c.html" gives "a/b/",
  // and a bare name gives nothing. An absolute path stays absolute.
  const std::pair<const char*, const char*> documents[] = {
      {"index.html", ""},
      {"./index.html", ""},
      {"public/index.html", "public/"},
      {"./a/b/c.html", "a/b/"},
      {"/srv/www/index.html", "/srv/www/"},
  };
  for (const auto& [document, folder] : documents) {
    EXPECT_EQ(GivenDocumentFolder(document), folder) << document;
  }
}

}  // namespace
}  // namespace pagetally::cli
