// SPDX-License-Identifier: MIT
// pagetally-report --compressed: the report with transfer sizes, in this process. The sizes
// are those that `gzip -9 -n FILE | wc -c` and `brotli -q 11 -c FILE | wc -c` print for the
// fixture's files (gzip's count includes its 18 bytes of header and trailer).
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <unistd.h>

#include "cli/ReportCommand.h"
#include "tests/support/InputFiles.h"
#include "tests/support/TempTree.h"

namespace pagetally::cli {
namespace {

// A small site whose file sizes are fixed by construction, so the tests can compare whole reports
// as text. Changing any byte written here changes the sizes, the totals and the budget limits
// expected below.
class CompressedReportTest : public ::testing::Test {
 protected:
  CompressedReportTest() {
    // 55 bytes here, eight paragraphs of 44 and a last line of 21 make the 428 bytes of the
    // report. The repetition gives the encoders something to shrink.
    std::string page = "<img src=\"img/logo.png\"><script src=\"lib.js\"></script>\n";
    for (int i = 0; i < 8; ++i) page += "<p>The same paragraph, again and again.</p>\n";
    // This file is not written, so the report has an absent entry.
    page += "<img src=\"gone.gif\">\n";
    tree.WriteFile("site/index.html", page);
    // The 8-byte PNG signature and 100 filler bytes make 108. The signature matters: filler this
    // uniform would compress well, yet the report has to show it at full size as already
    // compressed.
    tree.WriteFile("site/img/logo.png", "\x89PNG\r\n\x1A\n" + std::string(100, 'P'));
    std::string script;
    // Ten lines of 12 bytes (a0 to a9) and ten of 13 (a10 to a19) make 250.
    for (int i = 0; i < 20; ++i) script += "var a" + std::to_string(i) + " = 1;\n";
    tree.WriteFile("site/lib.js", script);
  }

  // Runs the report on index.html and returns its exit code. Both streams are emptied first, so a
  // test may call this repeatedly and see the last run's output alone.
  int Run(transfer::Encodings encodings, const std::string& lang = "English",
          std::optional<std::uint64_t> budget = std::nullopt,
          ReportArguments::BudgetColumn budgetOn = ReportArguments::BudgetColumn::Raw) {
    out.str("");
    err.str("");
    ReportArguments arguments;
    arguments.document = tree.HostPath("site/index.html");
    arguments.lang = lang;
    arguments.budget = budget;
    arguments.compressed = encodings;
    arguments.budgetOn = budgetOn;
    return RunReport(arguments, *fileSystem, out, err);
  }

  // Declared before fileSystem because members are initialized in this order and fileSystem is
  // made from the tree.
  testsupport::TempTree tree;
  std::unique_ptr<fs::LinuxFileSystem> fileSystem = testsupport::MakeFileSystem(tree);
  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(CompressedReportTest, BothColumnsAndTheirTotals) {
  EXPECT_EQ(Run({.gzip = true, .br = true}), kExitDone) << err.str();
  // Each total is the sum of its column: 428 + 108 + 250 = 786, 117 + 108 + 85 = 310 and 83 + 108
  // + 62 = 253. The absent file counts among the 4 files but adds no bytes.
  EXPECT_EQ(out.str(),
            "index.html :  428 bytes, gzip 117, br 83\n"
            "img/logo.png :  108 bytes, gzip 108, br 108 (PNG, already compressed)\n"
            "lib.js :  250 bytes, gzip 85, br 62\n"
            "gone.gif - absent\n"
            "Processed:  3 files\n"
            "Absent:  1 files\n"
            "Total:  4 files\n"
            "Total size:  786 bytes\n"
            "Total size gzip:  310 bytes\n"
            "Total size br:  253 bytes\n");
}

TEST_F(CompressedReportTest, AFileFoundThroughItsCodePageIsCompressedLikeAnyOther) {
  // windows-1251 bytes for "фото.gif", a name that the file on disk carries in UTF-8.
  tree.WriteFile("site/ru.html", "<meta charset=windows-1251><img src=\"\xf4\xee\xf2\xee.gif\">");
  tree.WriteFile("site/фото.gif", "GIF89a");
  // Filled in by hand, since Run is tied to index.html.
  ReportArguments arguments;
  arguments.document = tree.HostPath("site/ru.html");
  arguments.lang = "English";
  arguments.compressed = {.gzip = true, .br = true};
  EXPECT_EQ(RunReport(arguments, *fileSystem, out, err), kExitDone) << err.str();
  // The name is printed in the page's own bytes, not in the UTF-8 of the disk. The page is too
  // short to gain: gzip needs 67 bytes for 47, and the total keeps that growth, 67 + 6 = 73.
  EXPECT_EQ(out.str(),
            "ru.html :  47 bytes, gzip 67, br 47\n"
            "\xf4\xee\xf2\xee.gif :  6 bytes, gzip 6, br 6 (GIF, already compressed)\n"
            "Processed:  2 files\n"
            "Absent:  0 files\n"
            "Total:  2 files\n"
            "Total size:  53 bytes\n"
            "Total size gzip:  73 bytes\n"
            "Total size br:  53 bytes\n");
}

TEST_F(CompressedReportTest, OneColumnInRussian) {
  EXPECT_EQ(Run({.gzip = true}, "Russian"), kExitDone) << err.str();
  EXPECT_EQ(out.str(),
            "index.html :  428 байт, gzip 117\n"
            "img/logo.png :  108 байт, gzip 108 (PNG, уже сжат)\n"
            "lib.js :  250 байт, gzip 85\n"
            "gone.gif - отсутствует\n"
            "Обработано:  3 файлов\n"
            "Отсутствует:  1 файлов\n"
            "Всего:  4 файлов\n"
            "Общий размер:  786 байт\n"
            "Общий размер gzip:  310 байт\n");
  // A second run with the other encoding alone, in English again by default: the gzip column and
  // its total line both have to be gone.
  EXPECT_EQ(Run({.br = true}), kExitDone);
  EXPECT_NE(out.str().find("lib.js :  250 bytes, br 62\n"), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find("gzip"), std::string::npos);
}

TEST_F(CompressedReportTest, BudgetAppliesToTheNamedColumn) {
  using Column = ReportArguments::BudgetColumn;
  struct Case {
    std::uint64_t budget;
    Column column;
    int exitCode;
  };
  // Each pair has a column's exact total and one byte less: a total equal to the budget passes,
  // and 786 against 785 is over. All runs compute both encodings, so only the chosen column
  // changes the verdict.
  const Case cases[] = {
      {786, Column::Raw, kExitDone},  {785, Column::Raw, kExitOverBudget},
      {310, Column::Gzip, kExitDone}, {309, Column::Gzip, kExitOverBudget},
      {253, Column::Br, kExitDone},   {252, Column::Br, kExitOverBudget},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run({.gzip = true, .br = true}, "English", c.budget, c.column), c.exitCode)
        << c.budget;
  }
}

TEST_F(CompressedReportTest, TheDefaultReportHasNoColumns) {
  // Empty braces ask for neither encoding, which drops the columns, the notes on compression and
  // the extra totals.
  EXPECT_EQ(Run({}), kExitDone);
  EXPECT_EQ(out.str(),
            "index.html :  428 bytes\n"
            "img/logo.png :  108 bytes\n"
            "lib.js :  250 bytes\n"
            "gone.gif - absent\n"
            "Processed:  3 files\n"
            "Absent:  1 files\n"
            "Total:  4 files\n"
            "Total size:  786 bytes\n");
}

// Long files are marked with how they were counted: a first block that does not compress
// (sent as it is), Brotli's lower quality past its limit, holes counted without being read.
TEST_F(CompressedReportTest, LongFilesSayHowTheyWereCounted) {
  // One byte more than the probe, so the file is longer than the block that is tried. Noise does
  // not shrink, so both columns repeat the raw size, 1048577.
  tree.WriteFile("site/noise.bin", testsupport::NoiseBytes(transfer::kIncompressibleProbe + 1));
  tree.WriteFile("site/sparse.txt", "text");
  // Grows the 4-byte file to 8 << 20 = 8388608 bytes without writing the rest, which leaves a hole
  // on file systems that support them. The test stops if this fails, as the expected lines depend
  // on it.
  ASSERT_EQ(truncate(tree.HostPath("site/sparse.txt").c_str(), 8 << 20), 0);
  // Replaces the fixture's page, so that Run reports these two files.
  tree.WriteFile("site/index.html", "<img src=noise.bin><img src=sparse.txt>");
  struct Case {
    std::string lang;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"English",
       {"noise.bin :  1048577 bytes, gzip 1048577, br 1048577 (incompressible, sent as it is)",
        "sparse.txt :  8388608 bytes, gzip 8180, br 29 (br at quality 5) (holes counted as "
        "zeros, not read)"}},
      {"Russian",
       {"noise.bin :  1048577 байт, gzip 1048577, br 1048577 (не сжимается, отправлен как есть)",
        "sparse.txt :  8388608 байт, gzip 8180, br 29 (br с качеством 5) (пустоты сочтены "
        "нулями, не читались)"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run({.gzip = true, .br = true}, c.lang), kExitDone) << err.str();
    for (const std::string& line : c.lines) {
      // The newline pins the end of the line, so an additional note after the expected ones would
      // fail. Totals and the order of the lines are not checked here.
      EXPECT_NE(out.str().find(line + "\n"), std::string::npos) << out.str();
    }
  }
}

}  // namespace
}  // namespace pagetally::cli
