// SPDX-License-Identifier: MIT
// The reasons that standard error gives for failed checks: one head line per failed check,
// then what fails it, cut after the first twenty.
#include "report/FailureReasons.h"

#include <gtest/gtest.h>

#include <string>

namespace pagetally::report {
namespace {

Verdict AbsentEntries(std::size_t count) {
  Verdict verdict;
  verdict.kind = CheckKind::Absent;
  for (std::size_t i = 1; i <= count; ++i) {
    CheckFailure failure;
    failure.entry = site::EntryText("img/" + std::to_string(i) + ".gif");
    failure.file = "index.html";
    failure.line = i;
    // Odd items have column 0, which stands for no column and is left out: item 1 prints as
    // "index.html:1:" and item 20 as "index.html:20:7:".
    failure.column = i % 2 == 0 ? 7 : 0;
    failure.detail = "absent";
    verdict.failures.push_back(failure);
  }
  verdict.figure = count;
  verdict.failed = count > 0;
  return verdict;
}

TEST(FailureReasonsTest, TheFirstTwentyThenHowManyMore) {
  struct Case {
    std::size_t failures;
    std::size_t itemLines;
    std::string last;
  };
  // The cut falls after 20 items: 20 are listed without a closing line, 21 end in "1 more", and 45
  // end in 45 - 20 = 25 more.
  const Case cases[] = {
      {1, 1, "   index.html:1: img/1.gif (absent)\n"},
      {20, 20, "   index.html:20:7: img/20.gif (absent)\n"},
      {21, 20, "   ... and 1 more\n"},
      {45, 20, "   ... and 25 more\n"},
  };
  for (const Case& c : cases) {
    const std::string text = FailureReasons({AbsentEntries(c.failures)}, "English", false, "p: ");
    // rfind from position 0 can match only at the very start, so this checks that the text begins
    // with the head line, which gives the full count even when the list is cut.
    EXPECT_EQ(text.rfind(
                  "p: absent: absent or unusable entries: " + std::to_string(c.failures) + "\n", 0),
              0u)
        << text;
    EXPECT_TRUE(text.ends_with(c.last)) << text;
    std::size_t items = 0;
    // The head line comes first, so each item follows a newline. The closing "... and" line lacks
    // the file name and is not counted.
    for (std::size_t at = text.find("\n   index.html:"); at != std::string::npos;
         at = text.find("\n   index.html:", at + 1)) {
      ++items;
    }
    EXPECT_EQ(items, c.itemLines) << c.failures;
  }
}

// Failed checks keep the order they are given in, and the passed one between them leaves no trace.
// The head lines are translated, while the check names and "(absent)" stay as they are.
TEST(FailureReasonsTest, OnlyFailedChecksInTheReportsLanguage) {
  Verdict passed = AbsentEntries(0);
  Verdict budget;
  budget.kind = CheckKind::Budget;
  budget.column = transfer::SizeColumn::Gzip;
  budget.figure = 1;
  budget.limit = 100;
  budget.failed = true;
  CheckFailure page;
  // Page and file are the same here and there is no line, so the path is printed once, followed by
  // the page's size.
  page.page = page.file = "a/b.html";
  page.figure = 240;
  budget.failures.push_back(page);
  Verdict absent = AbsentEntries(1);
  // The page and the file that holds the reference differ, so with the third argument true both
  // are printed, page first.
  absent.failures[0].page = "a/b.html";
  absent.failures[0].file = "a/menu.html";
  EXPECT_EQ(FailureReasons({budget, passed, absent}, "Russian", true, "p: "),
            "p: budget (gzip): страниц сверх предела в 100 байт: 1\n"
            "   a/b.html: 240 байт\n"
            "p: absent: отсутствующих или непригодных файлов: 1\n"
            "   a/b.html: a/menu.html:1: img/1.gif (absent)\n");
  // With nothing failed the text is empty, without even a head line.
  EXPECT_EQ(FailureReasons({passed}, "English", false, "p: "), "");
}

}  // namespace
}  // namespace pagetally::report
