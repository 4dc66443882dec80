// SPDX-License-Identifier: MIT
// pagetally-report --refs extended: one small site per construct, each report compared
// whole.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/ReportCommand.h"
#include "tests/support/TempTree.h"

namespace pagetally::cli {
namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// What one run leaves behind, kept as plain text. Report() fills it before its temporary tree goes
// away, so a test can go on comparing status and streams after the files are gone.
struct Outcome {
  int exitCode;
  std::string out;
  std::string err;
};

// Builds a tree of its own for each call, runs the report on it in process and hands back the
// status and both streams. The arguments come by value, so the fields set below change a copy, and
// a caller's own document or refs is overwritten; the other options pass through as given.
Outcome Report(const Files& files, ReportArguments arguments = {}) {
  testsupport::TempTree tree;
  // Names count from the site folder: "img/bg.png" is written as site/img/bg.png. A case therefore
  // needs an "index.html" among its files, as that is the document the run opens.
  for (const auto& [name, bytes] : files) tree.WriteFile("site/" + name, bytes);
  const auto fileSystem = testsupport::MakeFileSystem(tree);
  arguments.document = tree.HostPath("site/index.html");
  // English is filled in only where the caller chose no language, which lets the Russian test
  // below share this helper.
  if (!arguments.lang) arguments.lang = "English";
  arguments.refs = ReportArguments::Refs::Extended;
  std::ostringstream out;
  std::ostringstream err;
  const int exitCode = RunReport(arguments, *fileSystem, out, err);
  // Only a failed check writes to standard error, and it says why.
  EXPECT_EQ(err.str().empty(), exitCode == kExitDone) << err.str();
  // The check above is an EXPECT, so the outcome is returned even when it fails, and the caller
  // still shows its own comparison.
  return {exitCode, out.str(), err.str()};
}

TEST(ExtendedReportTest, OneSitePerConstruct) {
  struct Case {
    const char* name;
    Files files;
    std::string report;
  };
  const Case cases[] = {
      {"commented-out CSS",
       {{"index.html", "<link rel=stylesheet href=\"css/site.css\">"},
        {"css/site.css",
         "/* body { background: url(../img/old.png) } */\n"
         "body { background: url(../img/bg.png) }\n"},
        {"img/old.png", "old"},
        {"img/bg.png", "bg"}},
       "index.html :  41 bytes [document]\n"
       "css/site.css :  87 bytes [link href]\n"
       "css/../img/bg.png :  2 bytes [css url()]\n"
       "Processed:  3 files\nAbsent:  0 files\nTotal:  3 files\nTotal size:  130 bytes\n"
       "Total size by the classic rules:  41 bytes\n"
       "Total size by the extended rules:  130 bytes\n"
       "External:  0 addresses\n"},
      {"layered backgrounds",
       {{"index.html",
         "<style>.hero{background:url(img/a.png) top,url('img/b.png'),"
         "linear-gradient(red,blue)}</style>"},
        {"img/a.png", "aaaa"},
        {"img/b.png", "bbbbbbbb"}},
       "index.html :  94 bytes [document]\n"
       "img/a.png :  4 bytes [<style>]\n"
       "img/b.png :  8 bytes [<style>]\n"
       "Processed:  3 files\nAbsent:  0 files\nTotal:  3 files\nTotal size:  106 bytes\n"
       "Total size by the classic rules:  94 bytes\n"
       "Total size by the extended rules:  106 bytes\n"
       "External:  0 addresses\n"},
      {"multi-candidate srcset",
       {{"index.html",
         "<img src=\"img/a.jpg\" srcset=\"img/a.jpg 1x, img/a@2x.jpg 2x,"
         "img/a@3x.jpg 3x\">"},
        {"img/a.jpg", std::string(100, '1')},
        {"img/a@2x.jpg", std::string(200, '2')}},
       "index.html :  76 bytes [document]\n"
       "img/a.jpg :  100 bytes [img src]\n"
       "img/a@2x.jpg :  200 bytes [srcset]\n"
       "img/a@3x.jpg - absent [srcset]\n"
       "Processed:  3 files\nAbsent:  1 files\nTotal:  4 files\nTotal size:  376 bytes\n"
       "Total size by the classic rules:  176 bytes\n"
       "Total size by the extended rules:  376 bytes\n"
       "External:  0 addresses\n"},
      {"url() relative to the CSS file",
       {{"index.html", "<link rel=\"stylesheet\" href=\"styles/deep/site.css?v=2\">"},
        {"styles/deep/site.css",
         "@import \"print.css\";\n"
         "body{background:url(../../img/bg.gif)}\n"},
        {"styles/deep/print.css", "p{background:url(dot.png)}"},
        {"styles/deep/dot.png", "."},
        {"img/bg.gif", "GIF"}},
       "index.html :  55 bytes [document]\n"
       "styles/deep/site.css :  60 bytes [link href]\n"
       "styles/deep/print.css :  26 bytes [css @import]\n"
       "styles/deep/../../img/bg.gif :  3 bytes [css url()]\n"
       "styles/deep/dot.png :  1 bytes [css url()]\n"
       "Processed:  5 files\nAbsent:  0 files\nTotal:  5 files\nTotal size:  145 bytes\n"
       "Total size by the classic rules:  55 bytes\n"
       "Total size by the extended rules:  145 bytes\n"
       "External:  0 addresses\n"},
      {"an @import loop: each file once, and what comes after it keeps its rule",
       {{"index.html", "<link rel=\"stylesheet\" href=\"a.css\">"},
        {"a.css", "@import \"b.css\";"},
        {"b.css", "@import \"a.css\";\n@import \"c.css\";\nb{background:url(d.gif)}"},
        {"c.css", "c"},
        {"d.gif", "GIF"}},
       "index.html :  36 bytes [document]\n"
       "a.css :  16 bytes [link href]\n"
       "b.css :  58 bytes [css @import]\n"
       "c.css :  1 bytes [css @import]\n"
       "d.gif :  3 bytes [css url()]\n"
       "Processed:  5 files\nAbsent:  0 files\nTotal:  5 files\nTotal size:  114 bytes\n"
       "Total size by the classic rules:  36 bytes\n"
       "Total size by the extended rules:  114 bytes\n"
       "External:  0 addresses\n"},
      {"style= attribute, poster and source",
       {{"index.html",
         "<div style=\"background-image:url(img/d.png)\"></div>"
         "<video poster=\"img/p.jpg\"><source src=\"v.webm\" type=video/webm>"
         "</video>"},
        {"img/d.png", "d"},
        {"img/p.jpg", "pp"},
        {"v.webm", "vvv"}},
       "index.html :  122 bytes [document]\n"
       "img/d.png :  1 bytes [style=]\n"
       "img/p.jpg :  2 bytes [poster]\n"
       "v.webm :  3 bytes [source src]\n"
       "Processed:  4 files\nAbsent:  0 files\nTotal:  4 files\nTotal size:  128 bytes\n"
       "Total size by the classic rules:  125 bytes\n"
       "Total size by the extended rules:  128 bytes\n"
       "External:  0 addresses\n"},
      {"script imports, never <a href>, a scheme is external",
       {{"index.html",
         "<a href=\"other.html\">x</a><link rel=icon href=\"https://x.org/f.ico\">"
         "<script type=module>import {a} from \"./js/app.js\";</script>"},
        {"other.html", "other"},
        {"js/app.js", "import \"./util.js\";\nimport lib from \"lib\";\n"},
        {"js/util.js", "u"}},
       "index.html :  127 bytes [document]\n"
       "https://x.org/f.ico - external [link href]\n"
       "js/app.js :  43 bytes [script import]\n"
       "js/util.js :  1 bytes [script import]\n"
       "Processed:  3 files\nAbsent:  0 files\nTotal:  3 files\nTotal size:  171 bytes\n"
       "Total size by the classic rules:  127 bytes\n"
       "Total size by the extended rules:  171 bytes\n"
       "External:  1 addresses\n"},
  };
  for (const Case& c : cases) {
    // A new tree for each case keeps the files of one from satisfying a reference in another,
    // which matters because names such as img/bg.png or a.css could recur.
    const Outcome run = Report(c.files);
    EXPECT_EQ(run.exitCode, kExitDone) << c.name;
    // The whole report is compared, so an extra entry fails as surely as a missing one:
    // img/old.png, named only inside a CSS comment, must not appear though the file exists. The
    // case's name tells which row failed, and the loop goes on to the rest.
    EXPECT_EQ(run.out, c.report) << c.name;
  }
}

// --audit checks the links too: one to nothing, one to a folder written in Latin-1 that
// a volume of UTF-8 names finds only through the page's code page, one with "\" and
// another letter case; a link that exists as written is no finding, and none is weighed.
TEST(ExtendedReportTest, TheAuditChecksLinks) {
  // The escape \xF8 ends before "k" because "k" is no hexadecimal digit; a letter from a to f
  // there would be taken into it. The page thus holds one byte for the letter, while the folder's
  // name below is in UTF-8 and takes two, so the two match only after conversion from the charset
  // that the page declares.
  const Files files = {{"index.html",
                        "<meta charset=iso-8859-1>\n<a href=\"fors\xF8k/\">x</a>\n"
                        "<a href=\"gone.html\">g</a><area href=\"IMG\\Logo.gif\">"
                        "<a href=\"img/logo.gif\">ok</a><a href=\"mailto:me@example.org\">m</a>\n"},
                       {"forsøk/index.html", "i"},
                       {"img/logo.gif", "L"}};
  const std::pair<ReportFormat, std::string> cases[] = {
      {ReportFormat::Text,
       "index.html :  168 bytes [document]\n"
       "Processed:  1 files\nAbsent:  0 files\nTotal:  1 files\nTotal size:  168 bytes\n"
       "Total size by the classic rules:  168 bytes\n"
       "Total size by the extended rules:  168 bytes\n"
       "External:  0 addresses\n"
       "index.html:2: fors\xF8k/: link: code-page: write forsøk/\n"
       "index.html:3: gone.html: link absent\n"
       "index.html:3: IMG/Logo.gif: link: backslash, case: write img/logo.gif\n"},
      // Every link a row of its own, with the JSON's names; the totals row last.
      {ReportFormat::Csv,
       "kind,index,entry,reference,referrer,line,state,reason,size,path,audit.findings,"
       "audit.write,audit.twins,rule,column,classicTotalBytes,external,target,exists\r\n"
       "entry,1,index.html,index.html,,,found,,168,index.html,,,,document,,,,,\r\n"
       "link,,,fors\xF8k/,1,2,,,,,code-page,forsøk/,,a href,10,,,fors\xF8k/,true\r\n"
       "link,,,gone.html,1,3,,,,,,,,a href,10,,,gone.html,false\r\n"
       "link,,,IMG\\Logo.gif,1,3,,,,,backslash;case,img/logo.gif,,area href,38,,,IMG/Logo.gif,"
       "true\r\n"
       "link,,,img/logo.gif,1,3,,,,,,,,a href,61,,,img/logo.gif,true\r\n"
       "total,,,,,,,,168,,,,,,,168,0,,\r\n"},
      // The links that are findings, as in the text.
      {ReportFormat::Markdown,
       "| # | Entry | On disk | State | Size | From | Line | Audit | Rule | Column |\n"
       "|--:|:--|:--|:--|--:|:--|--:|:--|:--|--:|\n"
       "| 1 | `index.html` | `index.html` | found | 168 |  |  |  | document |  |\n"
       "\n"
       "Processed: 1 · Absent: 0 · Total: 1 · Total size: 168 bytes (report: 168) · "
       "Classic total: 168 bytes · External: 0\n"
       "\n"
       "| Link | From | Line | Column | Exists | Audit | Rule |\n"
       "|:--|:--|--:|--:|:--|:--|:--|\n"
       "| `fors\\xf8k/` | `index.html` | 2 | 10 | yes | code-page: write `forsøk/` | a href |\n"
       "| `gone.html` | `index.html` | 3 | 10 | no |  | a href |\n"
       "| `IMG/Logo.gif` | `index.html` | 3 | 38 | yes | backslash, case: write `img/logo.gif` | "
       "area href |\n"},
  };
  for (const auto& [format, report] : cases) {
    // Arguments start afresh for each format, so nothing set for one run carries over to the next.
    ReportArguments arguments;
    arguments.audit = true;
    arguments.format = format;
    const Outcome run = Report(files, arguments);
    // Findings alone do not fail a run: gone.html leads nowhere, yet the status is still "done",
    // as no failing check was asked for.
    EXPECT_EQ(run.exitCode, kExitDone);
    // The format is printed as its number, which is enough to tell which row of the table failed.
    EXPECT_EQ(run.out, report) << static_cast<int>(format);
  }
}

// --why keeps the rule that found each entry of the chain, in every format that labels
// entries.
TEST(ExtendedReportTest, WhyKeepsTheRule) {
  // A chain of three: the page names the stylesheet, and the stylesheet names the image. The
  // image's path is relative to css/, so its entry reads css/../img/bg.png while its place on disk
  // is img/bg.png.
  const Files files = {{"index.html", "<link rel=stylesheet href=\"css/site.css\">"},
                       {"css/site.css", "body { background: url(../img/bg.png) }"},
                       {"img/bg.png", "P"}};
  // The chain comes without a totals row or line. In CSV the referrer is the index of an earlier
  // row: the image says 2, the stylesheet, and the stylesheet says 1, the page. Columns again
  // point at the value: 27 characters precede css/site.css in the page, which gives 28, and 23
  // precede the image's path in the stylesheet, which gives 24.
  const std::pair<ReportFormat, std::string> cases[] = {
      {ReportFormat::Csv,
       "kind,index,entry,reference,referrer,line,state,reason,size,path,rule,column\r\n"
       "entry,1,index.html,index.html,,,found,,41,index.html,document,\r\n"
       "entry,2,css/site.css,css/site.css,1,1,found,,39,css/site.css,link href,28\r\n"
       "entry,3,css/../img/bg.png,../img/bg.png,2,1,found,,1,img/bg.png,css url(),24\r\n"},
      {ReportFormat::Markdown,
       "| # | Entry | On disk | State | Size | From | Line | Rule | Column |\n"
       "|--:|:--|:--|:--|--:|:--|--:|:--|--:|\n"
       "| 1 | `index.html` | `index.html` | found | 41 |  |  | document |  |\n"
       "| 2 | `css/site.css` | `css/site.css` | found | 39 | `index.html` | 1 | link href | 28 |\n"
       "| 3 | `css/../img/bg.png` | `img/bg.png` | found | 1 | `css/site.css` | 1 | css url() | 24 "
       "|\n"},
  };
  for (const auto& [format, chain] : cases) {
    ReportArguments arguments;
    // The file is asked for by its path on disk, not by the entry's longer spelling, and the chain
    // is still found.
    arguments.why = "img/bg.png";
    arguments.format = format;
    const Outcome run = Report(files, arguments);
    EXPECT_EQ(run.exitCode, kExitDone);
    EXPECT_EQ(run.out, chain) << static_cast<int>(format);
  }
}

// --root must be a folder that holds the document.
TEST(ExtendedReportTest, ARootThatDoesNotHoldTheDocumentIsRefused) {
  // This test drives RunReport itself, since the roots it tries lie outside the site folder that
  // Report() builds, and they are known only once the tree exists.
  testsupport::TempTree tree;
  tree.WriteFile("site/index.html", "<img src=/a.gif>");
  tree.WriteFile("other/a.gif", "A");
  tree.WriteFile("plain.txt", "x");
  const auto fileSystem = testsupport::MakeFileSystem(tree);
  struct Case {
    std::string root;
    std::string error;
  };
  // Three ways to be wrong: a folder beside the document's, an ordinary file, and a path where
  // nothing is. The last two share one message.
  const Case cases[] = {
      {tree.HostPath("other"), "does not hold"},
      {tree.HostPath("plain.txt"), "is not a folder"},
      {tree.HostPath("gone"), "is not a folder"},
  };
  for (const Case& c : cases) {
    ReportArguments arguments;
    arguments.document = tree.HostPath("site/index.html");
    arguments.refs = ReportArguments::Refs::Extended;
    arguments.root = c.root;
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunReport(arguments, *fileSystem, out, err), kExitUsage) << c.root;
    // Only the telling words are looked for, so the rest of the message, such as a temporary path,
    // may differ from run to run.
    EXPECT_NE(err.str().find(c.error), std::string::npos) << err.str();
  }
  ReportArguments arguments;  // the tree's root holds it: "/a.gif" is the tree's a.gif
  arguments.document = tree.HostPath("site/index.html");
  arguments.refs = ReportArguments::Refs::Extended;
  arguments.root = tree.HostPath("");
  arguments.lang = "English";
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunReport(arguments, *fileSystem, out, err), kExitDone);
  // With the tree as root, "/a.gif" means a file one level above the page, so the entry is spelled
  // from the page's folder as "../a.gif". The only a.gif lies in other/, hence "absent", which by
  // itself leaves the status at "done".
  EXPECT_NE(out.str().find("../a.gif - absent [img src]"), std::string::npos) << out.str();
}

TEST(ExtendedReportTest, RussianWithCompressedColumnsAndABudget) {
  // p.png holds just eight bytes that begin as a PNG file does. That is enough for the report to
  // call it a PNG, already compressed, and to count it as 8 bytes under gzip too: 52 + 44 + 8 =
  // 104.
  const Files files = {{"index.html", "<link rel=stylesheet href=a.css>"},
                       {"a.css", "b{background:url(p.png)}"},
                       {"p.png", "\x89PNG\r\n\x1A\n"}};
  ReportArguments arguments;
  arguments.lang = "Russian";
  arguments.compressed = {.gzip = true};
  // The limit lies between the two raw totals, 32 by the classic rules and 32 + 24 + 8 = 64 by the
  // extended ones, so the run goes over budget only if the extended total is the one checked.
  arguments.budget = 60;
  const Outcome run = Report(files, arguments);
  // gzip -9 -n makes 52 and 44 bytes of the page and the stylesheet.
  EXPECT_EQ(run.out,
            "index.html :  32 байт, gzip 52 [document]\n"
            "a.css :  24 байт, gzip 44 [link href]\n"
            "p.png :  8 байт, gzip 8 (PNG, уже сжат) [css url()]\n"
            "Обработано:  3 файлов\nОтсутствует:  0 файлов\nВсего:  3 файлов\n"
            "Общий размер:  64 байт\n"
            "Общий размер gzip:  104 байт\n"
            "Общий размер по классическим правилам:  32 байт\n"
            "Общий размер по расширенным правилам:  64 байт\n"
            "Внешние:  0 адресов\n");
  // The budget checks the report's total, the extended one.
  EXPECT_EQ(run.exitCode, kExitOverBudget);
  // The figures are worded in the report's language, while the program's name and the check's name
  // stay as they are. The 64 shows that the raw size was measured, not the 104 of gzip.
  EXPECT_EQ(run.err, "pagetally-report: budget: общий размер 64 байт, предел 60 байт\n");
}

}  // namespace
}  // namespace pagetally::cli
