// SPDX-License-Identifier: MIT
// The report in each format on one small site, compared whole: the default output stays
// the report lines exactly, and the other formats carry the same entries with where each
// came from and what became of it. Exit statuses are the same in every format.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <string>

#include "cli/ReportCommand.h"
#include "cli/SiteCommand.h"
#include "tests/support/TempTree.h"

namespace pagetally::cli {
namespace {

// One small site and one call for all tests, so the formats can be compared entry by entry. The
// site is built to hold each state an entry can take here: found, absent and unusable.
class ReportFormatsTest : public ::testing::Test {
 protected:
  ReportFormatsTest() {
    // Line 1 a picture, line 2 (after CR LF) a page in a subdirectory, line 3 (after a
    // lone CR; the LF inside it ends nothing) a missing file and a directory, line 4 a
    // name with a comma and an 8-bit byte.
    tree.WriteFile("site/index.html",
                   "<img src=\"img/logo.gif\">\r\n"
                   "<a src=pages/a.html>\r"
                   "src=missing.gif \n src=img\r"
                   "src='a,b\xe9.gif'");
    // Named twice, by index.html and by pages/a.html. Each spelling is an entry of its own and its
    // size counts each time: 87 + 300 + 29 + 5 + 300 = 721.
    tree.WriteFile("site/img/logo.gif", std::string(300, 'G'));
    tree.WriteFile("site/pages/a.html", "\r\r<img src=\"../img/logo.gif\">");
    // The byte e9 on its own is not valid UTF-8, so each format has to choose a way to show it;
    // the comma makes CSV quote the name.
    tree.WriteFile("site/a,b\xe9.gif", "12345");
  }

  // Taken by value, so filling in the document and the language does not alter the caller's copy.
  // The document is set whatever was passed; the language only when none was given.
  int Run(ReportArguments arguments) {
    out.str("");
    err.str("");
    arguments.document = tree.HostPath("site/index.html");
    if (!arguments.lang) arguments.lang = "English";
    return RunReport(arguments, *fileSystem, out, err);
  }
  // For tests where the format is the only thing that varies.
  int Run(ReportFormat format) {
    ReportArguments arguments;
    arguments.format = format;
    return Run(arguments);
  }

  testsupport::TempTree tree;
  std::unique_ptr<fs::LinuxFileSystem> fileSystem = testsupport::MakeFileSystem(tree);
  std::ostringstream out;
  std::ostringstream err;
};

// Entries come in the order they were found: first all references of index.html, then those of
// pages/a.html. The directory img reads "absent" here just as the missing file does; only the
// other formats tell the two apart.
const char* const kText =
    "index.html :  87 bytes\n"
    "img/logo.gif :  300 bytes\n"
    "pages/a.html :  29 bytes\n"
    "missing.gif - absent\n"
    "img - absent\n"
    "a,b\xe9.gif :  5 bytes\n"
    "pages/../img/logo.gif :  300 bytes\n"
    "Processed:  5 files\n"
    "Absent:  2 files\n"
    "Total:  7 files\n"
    "Total size:  721 bytes\n";

TEST_F(ReportFormatsTest, DefaultIsTheReportLinesExactly) {
  // Nothing but the document and the language is set, so this pins the format used when none is
  // asked for. The run below names it and must give the same bytes.
  EXPECT_EQ(Run(ReportArguments{}), kExitDone) << err.str();
  EXPECT_EQ(out.str(), kText);
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(Run(ReportFormat::Text), kExitDone);
  EXPECT_EQ(out.str(), kText);
}

TEST_F(ReportFormatsTest, Json) {
  EXPECT_EQ(Run(ReportFormat::Json), kExitDone) << err.str();
  // JSON text has to be Unicode, so the byte e9 becomes a replacement character and a field ending
  // in Bytes carries the exact name in hex. That field is there only when it is needed. The start
  // document has null for referrer and line, and entries that were not found have no size or path.
  // Entry 7 shows the difference between entry, the reference as written, and path, the place on
  // disk.
  EXPECT_EQ(out.str(),
            R"({
  "version": 1,
  "entries": [
    {"index": 1, "entry": "index.html", "reference": "index.html", "referrer": null, "line": null, "state": "found", "size": 87, "path": "index.html"},
    {"index": 2, "entry": "img/logo.gif", "reference": "img/logo.gif", "referrer": 1, "line": 1, "state": "found", "size": 300, "path": "img/logo.gif"},
    {"index": 3, "entry": "pages/a.html", "reference": "pages/a.html", "referrer": 1, "line": 2, "state": "found", "size": 29, "path": "pages/a.html"},
    {"index": 4, "entry": "missing.gif", "reference": "missing.gif", "referrer": 1, "line": 3, "state": "absent"},
    {"index": 5, "entry": "img", "reference": "img", "referrer": 1, "line": 3, "state": "unusable", "reason": "directory"},
    {"index": 6, "entry": "a,b�.gif", "entryBytes": "612c62e92e676966", "reference": "a,b�.gif", "referenceBytes": "612c62e92e676966", "referrer": 1, "line": 4, "state": "found", "size": 5, "path": "a,b�.gif", "pathBytes": "612c62e92e676966"},
    {"index": 7, "entry": "pages/../img/logo.gif", "reference": "../img/logo.gif", "referrer": 3, "line": 3, "state": "found", "size": 300, "path": "img/logo.gif"}
  ],
  "processed": 5,
  "absent": 2,
  "total": 7,
  "totalBytes": 721,
  "totalText": "721",
  "turnedAway": 0
}
)");
}

TEST_F(ReportFormatsTest, Csv) {
  EXPECT_EQ(Run(ReportFormat::Csv), kExitDone) << err.str();
  // Rows end in CR LF, and cells with a comma are quoted. The byte e9 goes out raw, since CSV
  // declares no encoding. The last row keeps all ten columns: the eight commas before 721 place it
  // under size.
  EXPECT_EQ(out.str(),
            "kind,index,entry,reference,referrer,line,state,reason,size,path\r\n"
            "entry,1,index.html,index.html,,,found,,87,index.html\r\n"
            "entry,2,img/logo.gif,img/logo.gif,1,1,found,,300,img/logo.gif\r\n"
            "entry,3,pages/a.html,pages/a.html,1,2,found,,29,pages/a.html\r\n"
            "entry,4,missing.gif,missing.gif,1,3,absent,,,\r\n"
            "entry,5,img,img,1,3,unusable,directory,,\r\n"
            "entry,6,\"a,b\xe9.gif\",\"a,b\xe9.gif\",1,4,found,,5,\"a,b\xe9.gif\"\r\n"
            "entry,7,pages/../img/logo.gif,../img/logo.gif,3,3,found,,300,img/logo.gif\r\n"
            "total,,,,,,,,721,\r\n");
}

TEST_F(ReportFormatsTest, Markdown) {
  EXPECT_EQ(Run(ReportFormat::Markdown), kExitDone) << err.str();
  // "From" gives the name of the referring entry, where JSON and CSV give its number. The byte e9
  // is written as \xe9 to keep the table printable. The last line shows the total twice: the exact
  // bytes, and in brackets the figure the text report prints.
  EXPECT_EQ(out.str(),
            "| # | Entry | On disk | State | Size | From | Line |\n"
            "|--:|:--|:--|:--|--:|:--|--:|\n"
            "| 1 | `index.html` | `index.html` | found | 87 |  |  |\n"
            "| 2 | `img/logo.gif` | `img/logo.gif` | found | 300 | `index.html` | 1 |\n"
            "| 3 | `pages/a.html` | `pages/a.html` | found | 29 | `index.html` | 2 |\n"
            "| 4 | `missing.gif` |  | absent |  | `index.html` | 3 |\n"
            "| 5 | `img` |  | unusable: directory |  | `index.html` | 3 |\n"
            "| 6 | `a,b\\xe9.gif` | `a,b\\xe9.gif` | found | 5 | `index.html` | 4 |\n"
            "| 7 | `pages/../img/logo.gif` | `img/logo.gif` | found | 300 | `pages/a.html` | 3 |\n"
            "\n"
            "Processed: 5 · Absent: 2 · Total: 7 · Total size: 721 bytes (report: 721)\n");
}

TEST_F(ReportFormatsTest, KeysStayTheSameInEveryLanguage) {
  // Text is left out because its words are meant to change with the language. The others are read
  // by programs, which rely on fixed keys and states.
  for (const ReportFormat format :
       {ReportFormat::Json, ReportFormat::Csv, ReportFormat::Markdown}) {
    ReportArguments arguments;
    arguments.format = format;
    arguments.lang = "English";
    Run(arguments);
    const std::string english = out.str();
    // The same arguments are used again, so nothing but the language differs between the two
    // outputs.
    arguments.lang = "Russian";
    Run(arguments);
    EXPECT_EQ(out.str(), english);
  }
}

TEST_F(ReportFormatsTest, WhyPrintsTheChainOfReferences) {
  struct Case {
    const char* name;
    ReportFormat format;
    const char* output;
  };
  // A chain runs from the start document down to the entry asked for, and each step names the page
  // and line that led to the next. CSV and JSON keep the entry numbers of the full report, here 1
  // and 5 or 1 and 4, and leave out the totals.
  const Case cases[] = {
      {"pages/../img/logo.gif", ReportFormat::Text,
       "index.html\nindex.html:2: pages/a.html\npages/a.html:3: pages/../img/logo.gif\n"},
      // By its path on disk, the first entry that leads there.
      {"img\\logo.gif", ReportFormat::Text, "index.html\nindex.html:1: img/logo.gif\n"},
      {"index.html", ReportFormat::Text, "index.html\n"},
      {"img", ReportFormat::Csv,
       "kind,index,entry,reference,referrer,line,state,reason,size,path\r\n"
       "entry,1,index.html,index.html,,,found,,87,index.html\r\n"
       "entry,5,img,img,1,3,unusable,directory,,\r\n"},
      {"missing.gif", ReportFormat::Json,
       R"({
  "version": 1,
  "why": "missing.gif",
  "entries": [
    {"index": 1, "entry": "index.html", "reference": "index.html", "referrer": null, "line": null, "state": "found", "size": 87, "path": "index.html"},
    {"index": 4, "entry": "missing.gif", "reference": "missing.gif", "referrer": 1, "line": 3, "state": "absent"}
  ]
}
)"},
  };
  for (const Case& c : cases) {
    ReportArguments arguments;
    arguments.why = c.name;
    arguments.format = c.format;
    EXPECT_EQ(Run(arguments), kExitDone) << c.name;
    EXPECT_EQ(out.str(), c.output) << c.name;
  }
  // Wrong case, a bare file name, an empty name, and the reference as pages/a.html writes it. The
  // name must be the entry's or the path on disk; an empty name counts as a question with no
  // answer, not as the option being absent.
  for (const char* name : {"IMG/logo.gif", "logo.gif", "", "../img/logo.gif"}) {
    ReportArguments arguments;
    arguments.why = name;
    EXPECT_EQ(Run(arguments), kExitUsage) << name;
    EXPECT_EQ(out.str(), "") << name;
    EXPECT_EQ(err.str(), "pagetally-report: '" + std::string(name) + "' is not in the report\n");
  }
}

// Names that Markdown would read as markup stay text inside a table cell.
// A cell that a spreadsheet would run as a formula gains a leading "'", in the document's
// CSV and the site's; the JSON keeps the exact text.
TEST(ReportCsvTest, CellsThatStartAFormulaAreGuarded) {
  testsupport::TempTree tree;
  const std::string formula = "=A1,B1";  // a comma too: quoted and guarded
  // The document's own name starts with "=" as well. The last reference has its "=" in second
  // place and must come through without a guard.
  tree.WriteFile("site/=p5.html",
                 "src=+1.gif src=-2.gif src=@3.gif src=\"\t4.gif\" src=" + formula + " src=5=.gif");
  tree.WriteFile("site/+1.gif", "1");
  const auto fileSystem = testsupport::MakeFileSystem(tree);
  struct Case {
    std::string written;  // as the page or the folder has it
    std::string cell;     // as the CSV writes it
  };
  // For the name with a comma the guard goes inside the quotes, because a spreadsheet removes the
  // quotes before it looks at the first character.
  const Case cases[] = {
      {"=p5.html", "'=p5.html"}, {"+1.gif", "'+1.gif"},   {"-2.gif", "'-2.gif"},
      {"@3.gif", "'@3.gif"},     {"\t4.gif", "'\t4.gif"}, {formula, "\"'=A1,B1\""},
      {"5=.gif", "5=.gif"},
  };
  ReportArguments arguments;
  arguments.document = tree.HostPath("site/=p5.html");
  std::ostringstream out;
  std::ostringstream err;
  arguments.format = ReportFormat::Csv;
  EXPECT_EQ(RunReport(arguments, *fileSystem, out, err), kExitDone) << err.str();
  const std::string csv = out.str();
  out.str("");
  arguments.format = ReportFormat::Json;
  EXPECT_EQ(RunReport(arguments, *fileSystem, out, err), kExitDone) << err.str();
  const std::string json = out.str();
  for (const Case& c : cases) {
    EXPECT_NE(csv.find("," + c.cell + ","), std::string::npos) << c.cell << "\n" << csv;
    if (c.cell != c.written) {
      // No cell may hold the bare form either, since a name can stand in the entry, reference and
      // path columns. The name that needs no guard is skipped, as there the bare form is the right
      // one.
      EXPECT_EQ(csv.find("," + c.written), std::string::npos) << c.written << "\n" << csv;
    }
  }
  EXPECT_NE(json.find("\"entry\": \"=p5.html\""), std::string::npos) << json;
  // The tab appears as JSON's own escape \t, which a parser turns back into the exact name with no
  // quote mark added.
  EXPECT_NE(json.find("\"entry\": \"\\t4.gif\""), std::string::npos) << json;

  out.str("");
  // A page whose name starts with a CR, which only a folder can give.
  tree.WriteFile("site/\rq.html", "");
  // The same arguments now ask for a whole folder, so the single document is taken out.
  arguments.document.clear();
  arguments.site = tree.HostPath("site");
  arguments.format = ReportFormat::Csv;
  // A factory, so that each worker can have a file system object of its own with its own current
  // folder. It holds a reference to tree, which outlives the call.
  const site::FileSystemFactory perWorker = [&] { return testsupport::MakeFileSystem(tree); };
  EXPECT_EQ(RunSiteReport(arguments, *fileSystem, perWorker, out, err), kExitDone) << err.str();
  EXPECT_NE(out.str().find("\r\npage,'=p5.html,"), std::string::npos) << out.str();
  // The CR has to be both quoted, as it could be read as the end of a row, and guarded.
  EXPECT_NE(out.str().find("\r\npage,\"'\rq.html\","), std::string::npos) << out.str();
}

// The page of a hostile author: a stylesheet address that is a live formula, read by the
// extended rules, is guarded in both cells that show it.
TEST(ReportCsvTest, AFormulaInAnAddressIsGuardedInEachCell) {
  testsupport::TempTree tree;
  // The &quot; entities are read as plain quotes by the extended rules, so the address contains
  // the very characters CSV has to double.
  tree.WriteFile("index.html",
                 "<link rel=stylesheet href=\"=HYPERLINK(&quot;http://evil.invalid/a&quot;,"
                 "&quot;Click&quot;)\">");
  const auto fileSystem = testsupport::MakeFileSystem(tree);
  ReportArguments arguments;
  arguments.document = tree.HostPath("index.html");
  arguments.refs = ReportArguments::Refs::Extended;
  arguments.format = ReportFormat::Csv;
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunReport(arguments, *fileSystem, out, err), kExitDone) << err.str();
  // The raw string needs a delimiter of its own, because the text itself contains a bracket
  // followed by a quote, which would end a plain one.
  const std::string cell = R"cell("'=HYPERLINK(""http://evil.invalid/a"",""Click"")")cell";
  EXPECT_NE(out.str().find(",2," + cell + "," + cell + ",1,1,absent,"), std::string::npos)
      << out.str();
}

TEST(ReportMarkdownTest, PipesAndBackticksStayInTheirCell) {
  testsupport::TempTree tree;
  // The first name has a pipe and a backtick inside it, the second starts with a backtick. Only
  // the first exists on disk.
  tree.WriteFile("site/index.html", "src=a|b`c.gif src=`x");
  tree.WriteFile("site/a|b`c.gif", "1");
  const auto fileSystem = testsupport::MakeFileSystem(tree);
  ReportArguments arguments;
  arguments.document = tree.HostPath("site/index.html");
  arguments.format = ReportFormat::Markdown;
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunReport(arguments, *fileSystem, out, err), kExitDone) << err.str();
  const std::string table = out.str();
  // A backtick in the name calls for a fence of two, or the code span would end early. The pipe
  // gets a backslash even inside the span, because tables are split into cells first.
  EXPECT_NE(
      table.find("| 2 | ``a\\|b`c.gif`` | ``a\\|b`c.gif`` | found | 1 | `index.html` | 1 |\n"),
      std::string::npos)
      << table;
  // A blank stands on each side within the fence, or the name's leading backtick would join it and
  // make a fence of three. Markdown drops these blanks when it shows the span.
  EXPECT_NE(table.find("| 3 | `` `x `` |  | absent |  | `index.html` | 1 |\n"), std::string::npos)
      << table;
}

// The audit end to end, through the name search: each finding from a reference that only
// a Windows volume resolves, after the report lines.
TEST(ReportAuditTest, FindingsAfterTheReportLines) {
  testsupport::TempTree tree;
  // A lone CR ends each line, so every reference has its own line number. The byte f8 is the
  // letter ø in windows-1252, while the folder on disk has it in UTF-8.
  tree.WriteFile("site/index.html",
                 "src=IMG/Logo.gif\r"
                 "src=img\\logo.gif\r"
                 "src=img./logo.gif.\r"
                 "src=f\xf8rs\xf8k/a.gif\r"
                 "src=t.gif\r"
                 "src=img/logo.gif\r");
  tree.WriteFile("site/img/logo.gif", "G");
  tree.WriteFile("site/f\xc3\xb8rs\xc3\xb8k/a.gif", "A");
  tree.WriteFile("site/t.gif", "t");
  // Together with t.gif this makes a pair that differs only in case, which needs a case-sensitive
  // file system under the temporary tree.
  tree.WriteFile("site/T.gif", "T");
  const auto fileSystem = testsupport::MakeFileSystem(tree);
  ReportArguments arguments;
  arguments.document = tree.HostPath("site/index.html");
  arguments.lang = "English";
  arguments.audit = true;
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunReport(arguments, *fileSystem, out, err), kExitDone) << err.str();
  const std::string report = out.str();
  const std::string findings = report.substr(report.find("Total size:"));
  // The page has 97 bytes and six references each add a file of one byte, which gives 103. The
  // sixth reference matches the disk exactly and yields no finding. For the twins there is no
  // better spelling to suggest, so both names are listed.
  EXPECT_EQ(findings,
            "Total size:  103 bytes\n"
            "index.html:1: IMG/Logo.gif: case: write img/logo.gif\n"
            "index.html:2: img\\logo.gif: backslash: write img/logo.gif\n"
            "index.html:3: img./logo.gif.: trailing-dot: write img/logo.gif\n"
            "index.html:4: f\xf8rs\xf8k/a.gif: code-page: write f\xc3\xb8rs\xc3\xb8k/a.gif\n"
            "index.html:5: t.gif: case twins on disk: T.gif, t.gif\n");
  // The same findings fail the run when asked, and show without --audit as well.
  arguments.audit = false;
  arguments.failOn.audit = true;
  // A new stream, so the first report stays intact for the comparison; asking to fail on findings
  // changes the status but not a byte of the output.
  std::ostringstream failed;
  EXPECT_EQ(RunReport(arguments, *fileSystem, failed, err), kExitOverBudget);
  EXPECT_EQ(failed.str(), report);
}

TEST_F(ReportFormatsTest, ExitStatusAndReasonsAreTheSameInEveryFormat) {
  tree.WriteFile("site/Img/other.gif", "o");  // a case twin of img/
  struct Case {
    std::optional<std::uint64_t> budget;
    FailOn failOn;
    int status;
    std::string reasons;  // standard error
  };
  // A heading with the count, then one indented line for each entry with the page and line that
  // refer to it. The directory counts along with the missing file.
  const std::string absent =
      "pagetally-report: absent: absent or unusable entries: 2\n"
      "   index.html:3: missing.gif (absent)\n"
      "   index.html:3: img (unusable: directory)\n";
  // The three flags stand for absent, audit and budget, in that order. A budget fails the run by
  // itself, without its flag, and the flag adds no second message. With a budget of 1000 the limit
  // is met, so only the absent entries are given as a reason, or none at all.
  const Case cases[] = {
      {std::nullopt, {}, kExitDone, ""},
      {721, {}, kExitDone, ""},
      {720,
       {},
       kExitOverBudget,
       "pagetally-report: budget: total size 721 bytes, limit 720 bytes\n"},
      {0,
       {false, false, true},
       kExitOverBudget,
       "pagetally-report: budget: total size 721 bytes, limit 0 bytes\n"},
      {std::nullopt, {true, false, false}, kExitOverBudget, absent},
      {std::nullopt,
       {false, true, false},
       kExitOverBudget,
       "pagetally-report: audit: entries that work only where names are forgiven: 2\n"
       "   index.html:1: img/logo.gif (case twins: Img, img)\n"
       "   pages/a.html:3: pages/../img/logo.gif (case twins: Img, img)\n"},
      {1000, {true, false, true}, kExitOverBudget, absent},
      {1000, {false, false, true}, kExitDone, ""},
  };
  for (const Case& c : cases) {
    // Each case runs in all four formats, because a format must affect neither the status nor what
    // goes to standard error.
    for (const ReportFormat format :
         {ReportFormat::Text, ReportFormat::Json, ReportFormat::Csv, ReportFormat::Markdown}) {
      ReportArguments arguments;
      arguments.format = format;
      arguments.budget = c.budget;
      arguments.failOn = c.failOn;
      EXPECT_EQ(Run(arguments), c.status) << static_cast<int>(format);
      EXPECT_EQ(err.str(), c.reasons) << static_cast<int>(format);
    }
  }
}

}  // namespace
}  // namespace pagetally::cli
