// SPDX-License-Identifier: MIT
// RunReport in this process, on a file system whose C: is a temporary tree.
#include "cli/ReportCommand.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <string>

#include "tests/support/FaultyFileSystem.h"
#include "tests/support/TempTree.h"

namespace pagetally::cli {
namespace {

// The tests call RunReport directly and read its status, its two streams and the state it leaves
// in the file system object. Each test has its own tree, which that object shows as drive C:,
// while documents are passed by their host paths.
class ReportCommandTest : public ::testing::Test {
 protected:
  int Run(const std::string& document, std::optional<std::uint64_t> budget = std::nullopt) {
    return RunOn(*fileSystem, document, budget);
  }
  // The file system is a parameter so that a test can pass a wrapper that refuses certain paths.
  // Run is the same call on the plain one.
  int RunOn(fs::FileSystem& on, const std::string& document,
            std::optional<std::uint64_t> budget = std::nullopt) {
    // Emptied before each run, because many tests loop over cases and compare the whole text. A
    // test that calls RunReport itself has to do this on its own.
    out.str("");
    err.str("");
    ReportArguments arguments;
    arguments.document = document;
    // A fixed language keeps the expected lines independent of the locale of the machine running
    // the tests.
    arguments.lang = "English";
    arguments.budget = budget;
    return RunReport(arguments, on, out, err);
  }

  testsupport::TempTree tree;
  // Built from tree, so it must be declared after it: members are initialised in the order of
  // declaration and destroyed in reverse, which also keeps the folder in place for as long as this
  // object lives.
  std::unique_ptr<fs::LinuxFileSystem> fileSystem = testsupport::MakeFileSystem(tree);
  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(ReportCommandTest, DocumentDirectoryBecomesTheScanDirectory) {
  // Without quotes the reference ends at the end of the file. The page is 13 bytes and the picture
  // 2, which gives the total of 15.
  tree.WriteFile("Web/Site/index.html", "src=img/a.gif");
  tree.WriteFile("Web/Site/img/a.gif", "aa");
  EXPECT_EQ(Run(tree.HostPath("Web/Site/index.html")), kExitDone) << err.str();
  EXPECT_EQ(out.str(),
            "index.html :  13 bytes\nimg/a.gif :  2 bytes\nProcessed:  2 files\n"
            "Absent:  0 files\nTotal:  2 files\nTotal size:  15 bytes\n");
  // The run changes the drive and folder of the object it was given. References are looked up from
  // the document's folder, so that is where it must stand.
  EXPECT_EQ(fileSystem->CurrentDrive(), 'c');
  EXPECT_EQ(fileSystem->CurrentDirectory(), "C:\\Web\\Site");
}

TEST_F(ReportCommandTest, CodePageOptionReadsEightBitNamesWhenTheGuessIsWrong) {
  // An English report reads an undeclared page in windows-1252; this one is Russian.
  tree.WriteFile("index.html", "src=\xf4\xee\xf2\xee.gif");
  // On disk the name is in UTF-8, while the page spells the same four letters with one byte each
  // in windows-1251. Only the right code page makes the two meet.
  tree.WriteFile("фото.gif", "GIF");
  EXPECT_EQ(Run(tree.HostPath("index.html")), kExitDone) << err.str();
  // Read as windows-1252 the bytes are other letters, so the file is not found. The report still
  // prints the name with the page's own bytes.
  EXPECT_NE(out.str().find("\xf4\xee\xf2\xee.gif - absent\n"), std::string::npos);
  ReportArguments arguments;
  arguments.document = tree.HostPath("index.html");
  arguments.lang = "English";
  // The language stays English, so the code page is the one thing that changes between the two
  // runs.
  arguments.codePage = "windows-1251";
  out.str("");
  EXPECT_EQ(RunReport(arguments, *fileSystem, out, err), kExitDone) << err.str();
  // Now the file is found and its 3 bytes count, but the name is again printed as the page wrote
  // it and not as it is on disk.
  EXPECT_NE(out.str().find("\xf4\xee\xf2\xee.gif :  3 bytes\n"), std::string::npos) << out.str();
}

TEST_F(ReportCommandTest, CodePageOptionReachesTheClassicTotalOfTheExtendedRules) {
  tree.WriteFile("index.html", "src=\xf4\xee\xf2\xee.gif");
  tree.WriteFile("фото.gif", "GIF");
  ReportArguments arguments;
  arguments.document = tree.HostPath("index.html");
  arguments.lang = "English";
  arguments.codePage = "windows-1251";
  arguments.refs = ReportArguments::Refs::Extended;
  EXPECT_EQ(RunReport(arguments, *fileSystem, out, err), kExitDone) << err.str();
  // The page has 12 bytes and the picture 3. If the classic count fell back to the guessed code
  // page, it would miss the picture and say 12.
  EXPECT_NE(out.str().find("Total size by the classic rules:  15 bytes\n"), std::string::npos)
      << out.str();
}

TEST_F(ReportCommandTest, DocumentAtTheRootOfTheDrive) {
  // seekDir is "C:\", so img's directory is joined as "C:\\img".
  tree.WriteFile("index.html", "<img src=\"img/a.gif\"><img src='../x.gif'>");
  // No x.gif is written anywhere, so the reference that climbs above the drive's root is absent.
  // The total is 41 bytes of page plus 3.
  tree.WriteFile("img/a.gif", "aaa");
  EXPECT_EQ(Run(tree.HostPath("index.html")), kExitDone) << err.str();
  EXPECT_EQ(out.str(),
            "index.html :  41 bytes\nimg/a.gif :  3 bytes\n../x.gif - absent\n"
            "Processed:  2 files\nAbsent:  1 files\nTotal:  3 files\nTotal size:  44 bytes\n");
  // The root keeps its final backslash, unlike C:\Web\Site in the test above; code that joins
  // names to the folder has to cope with both forms.
  EXPECT_EQ(fileSystem->CurrentDirectory(), "C:\\");
}

TEST_F(ReportCommandTest, BudgetIsComparedWithTheSingleTotal) {
  tree.WriteFile("a.html", std::string(100, 'x'));
  // Equal to the limit is still within it. A budget of 0 is kept apart from no budget at all by
  // the optional, so the last case fails.
  EXPECT_EQ(Run(tree.HostPath("a.html"), 100), kExitDone);
  EXPECT_EQ(Run(tree.HostPath("a.html"), 99), kExitOverBudget);
  EXPECT_EQ(Run(tree.HostPath("a.html"), 0), kExitOverBudget);
}

TEST_F(ReportCommandTest, BudgetIsComparedWithTheExactTotal) {
  // Past 2^24 the single-precision total no longer counts one-byte files: the line says
  // 16777216 while the files hold 16777219 bytes.
  std::string document = "src=a src=b src=c ";
  // Blanks fill the page to exactly 16777216 bytes, from where a float can no longer take steps of
  // one.
  document.resize(std::size_t{1} << 24, ' ');
  tree.WriteFile("big.html", document);
  for (const char* name : {"a", "b", "c"}) tree.WriteFile(name, "1");
  struct Case {
    std::uint64_t budget;
    int status;
  };
  // The first limit equals the rounded total and would pass if that were compared. The second is
  // one byte short of the real sum, 16777219, and the third meets it exactly.
  for (const Case c : {Case{16777216, kExitOverBudget}, Case{16777218, kExitOverBudget},
                       Case{16777219, kExitDone}}) {
    EXPECT_EQ(Run(tree.HostPath("big.html"), c.budget), c.status) << c.budget;
    // The printed line is the same for all three budgets, so a reader cannot see from it why one
    // passes and another fails.
    EXPECT_NE(out.str().find("Total size:  1.677722E+07 bytes\n"), std::string::npos);
  }
}

TEST_F(ReportCommandTest, UnusableDocumentIsReportedAbsentThenAUsageError) {
  // This name fits both a*.html and a?.html. If the document's name were used as a pattern, the
  // search could come back with this file.
  tree.WriteFile("ab.html", "x");
  tree.WriteFile("a*.html", "x");
  tree.WriteFile("a?.html", "x");
  tree.WriteFile("   ", "x");
  tree.WriteFile(".hidden.html", "x");
  tree.WriteFile("locked.html", "x");
  testsupport::FaultyFileSystem faulty(*fileSystem);
  // Refused under its drive path, the form the wrapper sees, while the command line below uses the
  // host path.
  faulty.Refuse("C:\\locked.html");
  struct Case {
    const char* name;
    const char* reason;
  };
  const Case cases[] = {
      {"a*.html", "'*' and '?' in a name are wildcards"},
      {"a?.html", "'*' and '?' in a name are wildcards"},
      {"   ", "a name of blanks names no file"},
      {".hidden.html", "the file search passes over hidden and system files"},
      {"locked.html", "access denied"},
  };
  for (const Case& c : cases) {
    const std::string path = tree.HostPath(c.name);
    // Even with a budget that any total meets, the report of nothing is no success.
    EXPECT_EQ(RunOn(faulty, path, 0), kExitUsage) << c.name;
    // The report is printed even though the status is an error. It uses the bare name, while the
    // message on standard error quotes the path as it was given.
    EXPECT_EQ(out.str(), std::string(c.name) +
                             " - absent\nProcessed:  0 files\nAbsent:  1 files\n"
                             "Total:  1 files\nTotal size:  0 bytes\n");
    EXPECT_EQ(err.str(), "pagetally-report: '" + path + "' cannot be used: " + c.reason + "\n");
  }
}

// Standard error gets a name's control bytes escaped, as a terminal shows the report.
TEST_F(ReportCommandTest, MessagesShowControlsInNamesEscaped) {
  tree.WriteFile(".\x1b]0;owned\a.html", "x");
  struct Case {
    std::string name;
    std::string message;
  };
  // One file exists but is hidden, the other is not there at all, so two different messages are
  // tested. Each expected text starts with the quote that closes the path.
  const Case cases[] = {
      {".\x1b]0;owned\a.html",
       "' cannot be used: the file search passes over hidden and system files"},
      {"gone\x1b[2J.html", "' does not exist"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(tree.HostPath(c.name)), kExitUsage) << c.message;
    // The expected path is made from the real one, control bytes included, and then escaped here
    // independently of the code under test.
    std::string shown = tree.HostPath(c.name);
    for (const auto& [raw, escaped] :
         {std::pair<std::string, std::string>{"\x1b", "\\x1b"}, {"\a", "\\x07"}}) {
      // The search goes on from the same place after a replacement. It cannot loop for ever,
      // because the escaped form holds only printable characters and never the raw byte.
      for (std::size_t at = shown.find(raw); at != std::string::npos; at = shown.find(raw, at)) {
        shown.replace(at, raw.size(), escaped);
      }
    }
    EXPECT_EQ(err.str(), "pagetally-report: '" + shown + c.message + "\n");
  }
}

TEST_F(ReportCommandTest, UnreachableDocumentNamesItsCause) {
  // The two links point at each other, so following either one ends in ELOOP.
  ASSERT_EQ(symlink("loop2.html", tree.HostPath("loop1.html").c_str()), 0);
  ASSERT_EQ(symlink("loop1.html", tree.HostPath("loop2.html").c_str()), 0);
  struct Case {
    std::string name;
    const char* cause;
  };
  const Case cases[] = {
      {std::string(300, 'n') + ".html", "File name too long"},
      {"loop1.html", "Too many levels of symbolic links"},
  };
  for (const Case& c : cases) {
    const std::string path = tree.HostPath(c.name);
    EXPECT_EQ(Run(path), kExitUsage);
    // Neither may be reported as "does not exist": the lookup failed for another reason, and the
    // message passes on the system's words for it.
    EXPECT_EQ(err.str(), "pagetally-report: cannot access '" + path + "': " + c.cause + "\n");
  }
}

TEST_F(ReportCommandTest, DocumentInARefusedDirectoryCannotBeAccessed) {
  tree.WriteFile("locked/index.html", "x");
  testsupport::FaultyFileSystem faulty(*fileSystem);
  // The folder is refused, not the file. A refused file still gives a report with one absent
  // entry, but here the lookup of the document fails and nothing is printed on standard output.
  faulty.Refuse("C:\\locked");
  const std::string path = tree.HostPath("locked/index.html");
  EXPECT_EQ(RunOn(faulty, path), kExitUsage);
  EXPECT_EQ(err.str(), "pagetally-report: cannot access '" + path + "': access denied\n");
  EXPECT_EQ(out.str(), "");
}

TEST_F(ReportCommandTest, MissingDocumentAndOtherKindsAreUsageErrors) {
  tree.MakeDirectory("dir");
  EXPECT_EQ(Run(tree.HostPath("none.html")), kExitUsage);
  EXPECT_EQ(err.str(), "pagetally-report: '" + tree.HostPath("none.html") + "' does not exist\n");
  EXPECT_EQ(Run(tree.HostPath("dir")), kExitUsage);
  EXPECT_EQ(err.str(),
            "pagetally-report: '" + tree.HostPath("dir") + "' is not an ordinary file\n");
  // A device is neither a folder nor an ordinary file and is turned down as well; only the status
  // and the empty output are checked for it.
  EXPECT_EQ(Run("/dev/null"), kExitUsage);
  EXPECT_EQ(out.str(), "");
}

TEST_F(ReportCommandTest, DocumentOutsideEveryDriveIsAUsageError) {
  // A second tree outside the one shown as C:. The document exists on the host but has no path on
  // any drive.
  testsupport::TempTree elsewhere;
  elsewhere.WriteFile("a.html", "x");
  EXPECT_EQ(Run(elsewhere.HostPath("a.html")), kExitUsage);
  // Only the start is compared, which leaves the rest of the message free to change.
  EXPECT_EQ(err.str().rfind("pagetally-report: cannot open the directory", 0), 0u) << err.str();
}

}  // namespace
}  // namespace pagetally::cli
