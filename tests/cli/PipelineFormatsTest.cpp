// Every format of one small site whose start page is over its budget, pulls in an absent
// file and names a file in another letter case, compared whole: each carries the same
// verdicts, with the referring file, line and column of each finding.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "cli/GivenFolder.h"
#include "cli/ReportCommand.h"
#include "tests/support/TempTree.h"

namespace pagetally::cli {
namespace {

class PipelineFormatsTest : public ::testing::Test {
 protected:
  PipelineFormatsTest() {
    tree.WriteFile("site/index.html",
                   "<img src=\"img/logo.gif\">\r\n"
                   "<a src=pages/a.html>\r\n"
                   "src=IMG/Logo.gif");
    tree.WriteFile("site/img/logo.gif", std::string(300, 'G'));
    tree.WriteFile("site/pages/a.html", "\r\n<img src=\"../img/gone.gif\">");
  }

  int Run(ReportFormat format) {
    ReportArguments arguments;
    arguments.document = tree.HostPath("site/index.html");
    arguments.lang = "English";
    arguments.format = format;
    arguments.budget = 300;
    arguments.audit = true;
    arguments.failOn.absent = true;
    out.str("");
    err.str("");
    return RunReport(arguments, *fileSystem, out, err);
  }

  testsupport::TempTree tree;
  std::unique_ptr<fs::LinuxFileSystem> fileSystem = testsupport::MakeFileSystem(tree);
  std::ostringstream out;
  std::ostringstream err;
};

const char* const kReasons =
    "pagetally-report: budget: total size 693 bytes, limit 300 bytes\n"
    "pagetally-report: absent: absent or unusable entries: 1\n"
    "   pages/a.html:2: pages/../img/gone.gif (absent)\n";

TEST_F(PipelineFormatsTest, Json) {
  EXPECT_EQ(Run(ReportFormat::Json), kExitOverBudget);
  EXPECT_EQ(err.str(), kReasons);
  const std::string text = out.str();
  const std::string checks = text.substr(text.find("  \"checks\""));
  EXPECT_EQ(checks,
            R"(  "checks": [
    {"check": "budget", "failed": true, "figure": 693, "limit": 300, "on": "raw", "failures": [
      {"entry": "index.html", "file": "index.html", "line": null, "column": null, "bytes": 693}
    ]},
    {"check": "absent", "failed": true, "figure": 1, "limit": 0, "failures": [
      {"entry": "pages/../img/gone.gif", "file": "pages/a.html", "line": 2, "column": null, "detail": "absent"}
    ]}
  ]
}
)");
}

TEST_F(PipelineFormatsTest, Csv) {
  EXPECT_EQ(Run(ReportFormat::Csv), kExitOverBudget);
  EXPECT_EQ(err.str(), kReasons);
  EXPECT_EQ(out.str(),
            "index,entry,reference,referrer,line,state,reason,size,path,findings,write,twins,"
            "failed\r\n"
            "1,index.html,index.html,,,found,,64,index.html,,,,budget\r\n"
            "2,img/logo.gif,img/logo.gif,1,1,found,,300,img/logo.gif,,,,\r\n"
            "3,pages/a.html,pages/a.html,1,2,found,,29,pages/a.html,,,,\r\n"
            "4,IMG/Logo.gif,IMG/Logo.gif,1,3,found,,300,img/logo.gif,case,img/logo.gif,,\r\n"
            "5,pages/../img/gone.gif,../img/gone.gif,3,2,absent,,,,,,,absent\r\n");
}

TEST_F(PipelineFormatsTest, Markdown) {
  EXPECT_EQ(Run(ReportFormat::Markdown), kExitOverBudget);
  const std::string text = out.str();
  EXPECT_EQ(text.substr(text.find("\n\n")),
            "\n\nProcessed: 4 · Absent: 1 · Total: 5 · Total size: 693 bytes (report: 693)\n"
            "\n"
            "**budget: failed** · total size 693 bytes, limit 300 bytes\n"
            "**absent: failed** · absent or unusable entries: 1\n"
            "- `pages/a.html` line 2: `pages/../img/gone.gif` (absent)\n");
}

TEST_F(PipelineFormatsTest, Sarif) {
  EXPECT_EQ(Run(ReportFormat::Sarif), kExitOverBudget);
  EXPECT_EQ(err.str(), kReasons);
  const std::string text = out.str();
  const std::size_t base = text.find("    \"originalUriBaseIds\"");
  ASSERT_NE(base, std::string::npos) << text;
  EXPECT_EQ(text.substr(base), "    \"originalUriBaseIds\": {\"SITEROOT\": {\"uri\": \"file://" +
                                   tree.HostPath("site") + "/\"}},\n" +
                                   R"(    "results": [
      {"ruleId": "absent", "ruleIndex": 0, "level": "error", "message": {"text": "'pages/../img/gone.gif' is absent"}, "locations": [{"physicalLocation": {"artifactLocation": {"uri": "pages/a.html", "uriBaseId": "SITEROOT"}, "region": {"startLine": 2}}}]},
      {"ruleId": "audit", "ruleIndex": 1, "level": "warning", "message": {"text": "'IMG/Logo.gif' works only where names are forgiven: case: write img/logo.gif"}, "locations": [{"physicalLocation": {"artifactLocation": {"uri": "index.html", "uriBaseId": "SITEROOT"}, "region": {"startLine": 3}}}]},
      {"ruleId": "budget", "ruleIndex": 2, "level": "error", "message": {"text": "'index.html' weighs 693 bytes, over the budget of 300 bytes"}, "locations": [{"physicalLocation": {"artifactLocation": {"uri": "index.html", "uriBaseId": "SITEROOT"}}}]}
    ],
    "properties": {"checks": [{"check": "budget", "failed": true, "figure": 693, "limit": 300, "on": "raw"}, {"check": "absent", "failed": true, "figure": 1, "limit": 0}]}
  }]
}
)");
}

TEST_F(PipelineFormatsTest, Junit) {
  EXPECT_EQ(Run(ReportFormat::Junit), kExitOverBudget);
  EXPECT_EQ(err.str(), kReasons);
  EXPECT_EQ(out.str(), R"(<?xml version="1.0" encoding="UTF-8"?>
<testsuites name="pagetally-report" tests="2" failures="2">
  <testsuite name="index.html" tests="2" failures="2" errors="0" skipped="0">
    <testcase classname="index.html" name="budget">
      <failure type="budget" message="total size 693 bytes, limit 300 bytes">index.html: 693 bytes</failure>
    </testcase>
    <testcase classname="index.html" name="absent">
      <failure type="absent" message="absent or unusable entries: 1">pages/a.html:2: pages/../img/gone.gif (absent)</failure>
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
                "pagetally-report: budget failed: total size 693 bytes, limit 300 bytes\n"
                "pagetally-report: absent failed: absent or unusable entries: 1\n");
}

// GITHUB_STEP_SUMMARY names a file that the Markdown report is appended to; a file that
// cannot be written makes the run fail with status 2, not pass as done.
TEST_F(PipelineFormatsTest, GithubAppendsTheStepSummary) {
  tree.WriteFile("summary.md", "# Before\n");
  ::setenv("GITHUB_STEP_SUMMARY", tree.HostPath("summary.md").c_str(), 1);
  EXPECT_EQ(Run(ReportFormat::Github), kExitOverBudget);
  const std::string commands = out.str();
  EXPECT_EQ(Run(ReportFormat::Markdown), kExitOverBudget);
  std::ifstream summary(tree.HostPath("summary.md"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(summary), {}), "# Before\n" + out.str());

  ::setenv("GITHUB_STEP_SUMMARY", tree.HostPath("site").c_str(), 1);  // a folder
  EXPECT_EQ(Run(ReportFormat::Github), kExitUsage);
  EXPECT_EQ(out.str(), commands);
  EXPECT_EQ(err.str(), "pagetally-report: cannot append the summary to '" + tree.HostPath("site") +
                           "': Is a directory\n");
  ::unsetenv("GITHUB_STEP_SUMMARY");
}

// Annotations are placed from the working folder: the folder as given goes first.
TEST(GivenFolderTest, AsTheCommandLineNamedIt) {
  const std::pair<const char*, const char*> sites[] = {
      {"public", "public/"},
      {"public/", "public/"},
      {"./public", "public/"},
      {".", ""},
      {"./", ""},
      {"/srv/www", "/srv/www/"},
  };
  for (const auto& [site, folder] : sites) EXPECT_EQ(GivenSiteFolder(site), folder) << site;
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
