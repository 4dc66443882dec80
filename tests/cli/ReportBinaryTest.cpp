// SPDX-License-Identifier: MIT
// pagetally-report end to end: the built program, run in a temporary site.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/ProcessRun.h"
#include "tests/support/TempTree.h"

namespace pagetally::cli::testing {
namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// POSIX treats an empty LC_ALL or LC_MESSAGES as unset, so LANG alone picks the language here.
// Without the two blanks a value taken from the host could outrank it.
const Env kEnglishLocale = {{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "en_US.UTF-8"}};
const Env kRussianLocale = {{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "ru_RU.UTF-8"}};

// What the fixture's site gives: 600 bytes of index.html plus 300 of logo.gif make 900. Tests
// compare it whole, so a change of one blank in the report's layout shows up in many of them.
const char* const kEnglishReport =
    "index.html :  600 bytes\n"
    "img/logo.gif :  300 bytes\n"
    "Processed:  2 files\n"
    "Absent:  0 files\n"
    "Total:  2 files\n"
    "Total size:  900 bytes\n";

// The same numbers with the Russian words. The noun does not follow the count ("2 файлов"), and
// the comparison is byte for byte, so this text has to stay in UTF-8.
const char* const kRussianReport =
    "index.html :  600 байт\n"
    "img/logo.gif :  300 байт\n"
    "Обработано:  2 файлов\n"
    "Отсутствует:  0 файлов\n"
    "Всего:  2 файлов\n"
    "Общий размер:  900 байт\n";

// Each test gets its own tree holding a two-file site. Run and RunWith start the built program
// there and hand back its exit code and both output streams, so nothing carries over from one test
// to the next except what a test itself writes.
class ReportBinaryTest : public ::testing::Test {
 protected:
  ReportBinaryTest() {
    std::string index = "<img src=\"img/logo.gif\">";
    // The tag is 24 characters long; 576 blanks bring the file to 600 bytes without adding a
    // reference.
    index.resize(600, ' ');
    tree.WriteFile("site/index.html", index);
    tree.WriteFile("site/img/logo.gif", std::string(300, 'G'));
  }

  // The folder is given relative to the tree, and an empty one means the tree's own root. Relative
  // document names in the arguments depend on it.
  ProcessResult Run(const std::vector<std::string>& args, const Env& env = kEnglishLocale,
                    const std::string& cwd = "site") {
    return RunProgram(PAGETALLY_REPORT_BINARY, args, tree.HostPath(cwd), env);
  }
  // For runs whose limits, user or kind of output matter. Folder and locale are fixed, so the
  // results can be held against the English report.
  ProcessResult RunWith(const ProcessSetup& setup, const std::vector<std::string>& args) {
    return RunProgram(PAGETALLY_REPORT_BINARY, args, tree.HostPath("site"), kEnglishLocale, setup);
  }

  testsupport::TempTree tree;
};

TEST_F(ReportBinaryTest, RoadOfOneRequest) {
  // The first two rows set --lang against the opposite locale, so a program that ignored the
  // option would fail both. The last two leave it out and let the locale decide.
  for (const auto& [args, env, report] : {
           std::tuple{std::vector<std::string>{"index.html", "--lang", "English"}, kRussianLocale,
                      kEnglishReport},
           std::tuple{std::vector<std::string>{"index.html", "--lang", "Russian"}, kEnglishLocale,
                      kRussianReport},
           std::tuple{std::vector<std::string>{"index.html"}, kEnglishLocale, kEnglishReport},
           std::tuple{std::vector<std::string>{"index.html"}, kRussianLocale, kRussianReport},
       }) {
    const ProcessResult result = Run(args, env);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, report);
    EXPECT_EQ(result.err, "");
  }
}

TEST_F(ReportBinaryTest, DocumentByAbsoluteAndRelativePaths) {
  const std::string absolute = tree.HostPath("site/index.html");
  // The run starts in site/img, yet the names in the report are still relative to the document's
  // own folder, so the expected text is the usual one.
  EXPECT_EQ(Run({absolute}, kEnglishLocale, "site/img").out, kEnglishReport);
  EXPECT_EQ(Run({"../index.html"}, kEnglishLocale, "site/img").out, kEnglishReport);
  // Started from the tree's root, with "." and ".." in the path. The first line must still read
  // index.html and not the path as typed.
  EXPECT_EQ(Run({"site/./img/../index.html"}, kEnglishLocale, "").out, kEnglishReport);
}

TEST_F(ReportBinaryTest, BudgetDecidesTheExitCode) {
  struct Case {
    const char* budget;
    int exitCode;
    const char* reason;
  };
  // The limit is inclusive: 900 bytes pass a budget of 900 and fail one of 899. Zero is a real
  // limit that any byte exceeds, not a way to say "no budget".
  for (const Case c :
       {Case{"900", 0, ""},
        Case{"899", 1, "pagetally-report: budget: total size 900 bytes, limit 899 bytes\n"},
        Case{"0", 1, "pagetally-report: budget: total size 900 bytes, limit 0 bytes\n"},
        Case{"1000000", 0, ""}}) {
    const ProcessResult result = Run({"index.html", "--budget", c.budget});
    EXPECT_EQ(result.exitCode, c.exitCode) << c.budget;
    EXPECT_EQ(result.out, kEnglishReport) << c.budget;  // the report is printed either way
    EXPECT_EQ(result.err, c.reason);
  }
}

// pagetally.json in the working folder gives options; the command line wins; --config
// names another file; a file that is not usable is status 2.
TEST_F(ReportBinaryTest, ConfigurationFile) {
  // Both keys leave a visible mark: 899 is one byte under the site's 900, which gives status 1,
  // and csv changes the first line of the output.
  tree.WriteFile("site/pagetally.json", R"({"budget": 899, "format": "csv"})");
  ProcessResult result = Run({"index.html"}, kEnglishLocale, "site");
  EXPECT_EQ(result.exitCode, 1) << result.err;
  // rfind with position 0 can only match at the start, so this is a prefix test that does not scan
  // the rest of the output.
  EXPECT_EQ(result.out.rfind("kind,index,entry,", 0), 0u) << result.out;
  // Each option overrides its own key: 900 is just enough for status 0, and text brings back the
  // ordinary report.
  result = Run({"index.html", "--budget", "900", "--format", "text"}, kEnglishLocale, "site");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, kEnglishReport);
  tree.WriteFile("other.json", R"({"budget": 0})");
  // The csv setting is still in site/pagetally.json at this point. The text output shows that a
  // file named by --config takes the place of the default one and is not merged with it.
  result = Run({"index.html", "--config", tree.HostPath("other.json")}, kEnglishLocale, "site");
  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_EQ(result.out, kEnglishReport);
  // The key is misspelt on purpose. A key that was silently dropped would leave the user without
  // the budget they believe is in force.
  tree.WriteFile("site/pagetally.json", R"({"budgte": 1})");
  result = Run({"index.html"}, kEnglishLocale, "site");
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err, "pagetally-report: 'pagetally.json' has the unknown key 'budgte'\n");
  // A missing pagetally.json is no error, as the other tests run without one, but a missing file
  // that was asked for by name is. The default file with its bad key is still there, and the
  // message does not mention it.
  result = Run({"index.html", "--config", "none.json"}, kEnglishLocale, "site");
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err, "pagetally-report: --config: 'none.json' does not exist\n");
  // One that is there but cannot be read does not leave the run to its defaults unsaid.
  std::filesystem::remove(tree.HostPath("site/pagetally.json"));
  // The directory takes the name the line above has freed, so the path exists but is no file. That
  // must not be treated like a missing configuration.
  tree.MakeDirectory("site/pagetally.json");
  result = Run({"index.html"}, kEnglishLocale, "site");
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err, "pagetally-report: cannot read 'pagetally.json': not an ordinary file\n");
}

// --fail-on budget takes the budget of the whole document or the budget file's.
TEST_F(ReportBinaryTest, FailOnBudgetWithEitherBudget) {
  // Only images are limited, to 0 bytes, so the 300 bytes of logo.gif break the budget. No
  // --budget is given, which leaves the file as the only possible cause of status 1. It lies
  // outside the site and is passed by its full path.
  tree.WriteFile("budget.json", R"([{"resourceSizes": [{"resourceType": "image", "budget": 0}]}])");
  const ProcessResult result =
      Run({"index.html", "--fail-on", "budget", "--budgets", tree.HostPath("budget.json")});
  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_EQ(result.out, kEnglishReport);
  EXPECT_EQ(result.err, "pagetally-report: budget image: size 300 bytes, limit 0 bytes\n");
}

TEST_F(ReportBinaryTest, BadUsageIsExitTwoWithOneLine) {
  // In order: no document, an unknown option, an option without its value, a value that is no
  // number, an unknown language, a missing file, a directory, and two documents.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"index.html", "--frobnicate"},
      {"index.html", "--budget"},
      {"index.html", "--budget", "lots"},
      {"index.html", "--lang", "French"},
      {"missing.html"},
      {"img"},
      {"index.html", "other.html"},
  };
  for (const auto& args : cases) {
    const ProcessResult result = Run(args);
    // back() on an empty vector is undefined, and the first case has no arguments.
    const std::string shown = args.empty() ? "(none)" : args.back();
    EXPECT_EQ(result.exitCode, 2) << shown;
    EXPECT_EQ(result.out, "") << shown;
    // This has to stop the test. For an empty string find gives npos and size() - 1 wraps round to
    // the same value, so the next check would pass on no message at all.
    ASSERT_FALSE(result.err.empty()) << shown;
    // The first line break is also the last character: one line, properly ended.
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    EXPECT_EQ(result.err.rfind("pagetally-report: ", 0), 0u) << result.err;
  }
}

TEST_F(ReportBinaryTest, LostOutputIsExitTwoWithItsCause) {
  ProcessSetup full;
  full.output = ProcessSetup::Output::File;
  // Opening /dev/full works but writes to it fail with ENOSPC, which stands in for a full disk.
  full.outputFile = "/dev/full";
  // The second run is also over its budget, which alone would be status 1. Losing the output
  // outranks that, and standard error holds only the write error. Even --help has to notice that
  // its text went nowhere.
  for (const auto& args : {std::vector<std::string>{"index.html"},
                           std::vector<std::string>{"index.html", "--budget", "0"},
                           std::vector<std::string>{"--help"}}) {
    const ProcessResult result = RunWith(full, args);
    EXPECT_EQ(result.exitCode, 2) << args.back();
    EXPECT_EQ(result.err,
              "pagetally-report: cannot write the report to standard output: "
              "No space left on device\n");
  }
}

TEST_F(ReportBinaryTest, ControlCharactersAreEscapedOnATerminalOnly) {
  // A title change, a screen clear and a C1 CSI as UTF-8, then a Cyrillic name in UTF-8
  // and a backslash separator that stay as they are.
  const std::string reference =
      "\x1b]0;title\a\x1b[2J\xc2\x9b"
      "1m\xd0\xb6\\a.gif";
  // The wrapping src="" adds 6 bytes to the reference's 26, so the document is 32 bytes, which is
  // where the + 6 below comes from. No file of that name is written, hence one absent entry and a
  // total equal to the document's size.
  tree.WriteFile("site/evil.html", "src=\"" + reference + "\"");
  const std::string rest =
      " - absent\nProcessed:  1 files\nAbsent:  1 files\nTotal:  2 files\n"
      "Total size:  " +
      std::to_string(reference.size() + 6) + " bytes\n";
  const std::string firstLine = "evil.html :  " + std::to_string(reference.size() + 6) + " bytes\n";

  ProcessSetup terminal;
  terminal.output = ProcessSetup::Output::Terminal;
  const ProcessResult shown = RunWith(terminal, {"evil.html"});
  EXPECT_EQ(shown.exitCode, 0) << shown.err;
  EXPECT_EQ(shown.out, firstLine + "\\x1b]0;title\\x07\\x1b[2J\\u009b1m\xd0\xb6\\a.gif" + rest);

  const ProcessResult piped = Run({"evil.html"});
  EXPECT_EQ(piped.exitCode, 0) << piped.err;
  // Into a pipe the name goes byte for byte, so that a program reading the report gets the name as
  // the page wrote it.
  EXPECT_EQ(piped.out, firstLine + reference + rest);
}

TEST_F(ReportBinaryTest, DocumentAnotherUserCannotUse) {
  // Only root may switch to another user, and root itself is not held back by file modes, so the
  // test needs both the privilege and the switch.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the command as another user";
  ProcessSetup nobody;
  nobody.userId = 65534;
  // The other user must be able to pass through the tree's root. Otherwise both cases below would
  // fail there and not at the file or folder under test.
  ASSERT_EQ(chmod(tree.root().c_str(), 0755), 0);
  tree.WriteFile("site/closed.html", "x");
  // Mode 0 on the file still lets its folder be searched, so the program can see that the document
  // exists but cannot open it.
  ASSERT_EQ(chmod(tree.HostPath("site/closed.html").c_str(), 0), 0);
  tree.WriteFile("site/locked/index.html", "x");
  // Mode 0 on the folder removes the search permission, so even looking up the file inside it
  // fails.
  ASSERT_EQ(chmod(tree.HostPath("site/locked").c_str(), 0), 0);

  const ProcessResult closed = RunWith(nobody, {"closed.html"});
  // The document was found but could not be read: a report with the document as its one absent
  // entry is printed, and the status is still 2.
  EXPECT_EQ(closed.exitCode, 2);
  EXPECT_EQ(closed.out,
            "closed.html - absent\nProcessed:  0 files\nAbsent:  1 files\nTotal:  1 files\n"
            "Total size:  0 bytes\n");
  EXPECT_EQ(closed.err, "pagetally-report: 'closed.html' cannot be used: Permission denied\n");

  const ProcessResult locked = RunWith(nobody, {"locked/index.html"});
  EXPECT_EQ(locked.exitCode, 2);
  // Here the document could not even be looked up, so there is no report, only the message.
  EXPECT_EQ(locked.out, "");
  EXPECT_EQ(locked.err, "pagetally-report: cannot access 'locked/index.html': Permission denied\n");
}

TEST_F(ReportBinaryTest, FilesOfTheKernelsViewsAreAbsent) {
  // The site lies three levels below the root: /tmp/<tree>/site.
  ASSERT_EQ(std::count(tree.root().begin(), tree.root().end(), '/'), 2) << tree.root();
  // Three "../" climb from site to the root of the host. The two tags are 33 and 50 bytes long,
  // which makes the 83 in the expected report. Neither target adds to the total.
  tree.WriteFile("site/views.html",
                 "<img src=\"../../../proc/version\">"
                 "<img src=\"../../../sys/devices/system/cpu/online\">");
  const ProcessResult result = Run({"views.html"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out,
            "views.html :  83 bytes\n../../../proc/version - absent\n"
            "../../../sys/devices/system/cpu/online - absent\n"
            "Processed:  1 files\nAbsent:  2 files\nTotal:  3 files\nTotal size:  83 bytes\n");

  // The same kind of file given as the document itself is an error, while as a reference it only
  // counted as absent and left the status at 0.
  const ProcessResult document = Run({"/proc/version"});
  EXPECT_EQ(document.exitCode, 2);
  EXPECT_EQ(document.err,
            "pagetally-report: '/proc/version' cannot be used: a file of a pseudo file system "
            "such as proc or sysfs\n");
}

TEST_F(ReportBinaryTest, Help) {
  const ProcessResult result = Run({"--help"});
  EXPECT_EQ(result.exitCode, 0);
  // Only the first words are checked, so options can be added to the help without touching this
  // test.
  EXPECT_EQ(result.out.rfind("Usage: pagetally-report DOCUMENT", 0), 0u);
}

// More workers than the address space has room for: the host refuses threads, and the
// workers made report the whole site as one worker does.
TEST_F(ReportBinaryTest, MoreWorkersThanTheMemoryHoldsStillReportTheSite) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's shadow memory needs more address space than the limit";
#endif
  // 1024 threads of 8 MiB stacks need 8 GiB; the limit leaves room for a few hundred.
  for (int page = 0; page < 1100; ++page) {
    // There are more pages than the 1024 workers asked for below, so there is at least one page
    // for each of them.
    tree.WriteFile("many/p" + std::to_string(page) + ".html", "<img src=\"a.gif\">");
  }
  tree.WriteFile("many/a.gif", "GIF");
  const ProcessResult alone = Run({"--site", "many", "--jobs", "1"}, kEnglishLocale, "");
  // An assertion, because this run is the yardstick for the limited one; comparing with a failed
  // run would prove nothing.
  ASSERT_EQ(alone.exitCode, 0) << alone.err;
  ProcessSetup limited;
  // 3,000,000 KiB hold at most 366 stacks of 8 MiB, before anything else is mapped, so 1024 such
  // threads cannot all be made.
  limited.addressSpaceBytes = 3'000'000ull * 1024;
  // Set here so that the sum does not depend on the stack limit of the machine running the test.
  limited.stackBytes = 8ull << 20;
  const ProcessResult many =
      RunProgram(PAGETALLY_REPORT_BINARY, {"--site", "many", "--jobs", "1024"}, tree.HostPath(""),
                 kEnglishLocale, limited);
  EXPECT_EQ(many.exitCode, 0) << many.err;
  EXPECT_EQ(many.err, "");
  // Equal text also means that the order of the pages does not depend on how many workers shared
  // them.
  EXPECT_EQ(many.out, alone.out);
}

// Under a limit on the address space the command either reports or says that the memory
// ran out, whatever the limit: below the libraries' own size the loader refuses, and no
// limit lets the start-up crash (a stack that could not grow) or end unexplained.
TEST_F(ReportBinaryTest, AnyAddressSpaceLimitGivesTheReportOrTheMessage) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's shadow memory needs more address space than the limit";
#endif
  const std::vector<std::string> classic = {"index.html"};
  // A second command line with other rules and another format, so the sweep covers more of the
  // program than the default path. Its expected output comes from a run without limits.
  const std::vector<std::string> extended = {"--refs", "extended", "--format", "json",
                                             "index.html"};
  const ProcessResult whole = Run(extended);
  ASSERT_EQ(whole.exitCode, 0) << whole.err;
  int reported = 0;
  int refused = 0;
  // Steps finer than the stretches where a start-up used to fail, over the sizes where the
  // libraries are mapped and the run's first memory is taken.
  for (std::uint64_t kib = 32 << 10; kib <= 56 << 10; kib += 64) {
    ProcessSetup limited;
    // The loop counts in KiB and the setup wants bytes. From 32 MiB to 56 MiB in steps of 64 KiB
    // makes 385 limits, each tried with both command lines.
    limited.addressSpaceBytes = kib << 10;
    // Pointers to the two lists, so that a comparison of addresses below can tell which output to
    // expect.
    for (const std::vector<std::string>* args : {&classic, &extended}) {
      const ProcessResult run = RunWith(limited, *args);
      const std::string at = std::to_string(kib) + " KiB: " + run.err;
      if (run.exitCode == 0) {
        ++reported;
        EXPECT_EQ(run.out, args == &classic ? std::string(kEnglishReport) : whole.out) << at;
      } else if (run.exitCode == 2) {
        ++refused;
        EXPECT_EQ(run.err, "pagetally-report: out of memory\n") << at;
      } else {
        // The loader's own refusal, before the program runs, in its words.
        EXPECT_EQ(run.exitCode, 127) << at;
        // The wording belongs to the loader and may differ between systems, so only its presence
        // is checked.
        EXPECT_NE(run.err, "") << at;
      }
    }
  }
  // Both outcomes must turn up. If the program's needs moved out of the range, the loop would pass
  // without having tried the edge between them, and the range has to be moved too.
  EXPECT_GT(reported, 0);
  EXPECT_GT(refused, 0);
}

// Fifteen workers' stacks alone would fill these limits; the run takes the workers that fit.
TEST_F(ReportBinaryTest, SiteUnderAnAddressSpaceLimitRunsWithTheWorkersThatFit) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's shadow memory needs more address space than the limit";
#endif
  for (int page = 0; page < 40; ++page) {
    // Every page shares one picture and also names a file of its own that does not exist, so the
    // output has both found and absent entries that tell the pages apart.
    tree.WriteFile("site/p" + std::to_string(page) + ".html",
                   "<img src=\"img/logo.gif\"><img src=\"b" + std::to_string(page) + ".png\">");
  }
  for (const char* refs : {"classic", "extended"}) {
    const std::vector<std::string> args = {"--site", ".", "--refs", refs, "--jobs", "15"};
    // The same 15 workers without a limit give the expected text, so the address space is the only
    // thing that differs.
    const ProcessResult whole = Run(args);
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    for (const std::uint64_t mib : {80, 90, 100, 120, 160}) {
      ProcessSetup limited;
      limited.addressSpaceBytes = mib << 20;
      const ProcessResult run = RunWith(limited, args);
      // Stricter than the sweep above: from 80 MiB up, running out of memory is not an accepted
      // answer, and the site has to be reported in full.
      EXPECT_EQ(run.exitCode, 0) << refs << ' ' << mib << " MiB: " << run.err;
      EXPECT_EQ(run.out, whole.out) << refs << ' ' << mib << " MiB";
    }
  }
}

}  // namespace
}  // namespace pagetally::cli::testing
