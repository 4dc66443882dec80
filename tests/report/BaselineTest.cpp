// SPDX-License-Identifier: MIT
// Earlier JSON reports read as baselines, the comparison with them, and the growth limit.
#include "report/Baseline.h"

#include <gtest/gtest.h>

namespace pagetally::report {
namespace {

// Each text is well-formed JSON that breaks one rule of the report format. The whole error is
// compared, so the wording is part of what is tested, and each message begins with a verb and
// leaves out the name of the file.
TEST(BaselineTest, WhatIsNoReportIsRefused) {
  const std::pair<const char*, const char*> cases[] = {
      {"[]", "is not a JSON report"},
      {"{\"version\": 2, \"entries\": []}", "is not a JSON report of version 1"},
      {"{\"version\": 1}", "has no entries"},
      {"{\"version\": 1, \"why\": \"a.gif\", \"entries\": []}", "is a --why chain, not a report"},
      {"{\"version\": 1, \"entries\": [{\"size\": 3}]}", "has an item without its entry"},
      {"{\"version\": 1, \"pages\": [7]}", "has an item that is not an object"},
  };
  for (const auto& [text, error] : cases) EXPECT_EQ(ParseBaseline(text).error, error) << text;
}

// One item's name is not UTF-8: its path holds U+FFFD, and pathBytes gives the real bytes in hex,
// where e9 is the lost byte. The reader must take the name from pathBytes, or the page could not
// be matched again.
TEST(BaselineTest, ExactNamesAndEveryColumn) {
  const ParsedBaseline site = ParseBaseline(R"({"version": 1, "pages": [
      {"path": "caf\ufffd.html", "pathBytes": "636166e92e68746d6c", "totalBytes": 10, "gzipBytes": 4},
      {"path": "b.html", "totalBytes": 5, "gzipBytes": 3}]})");
  ASSERT_EQ(site.error, "");
  EXPECT_TRUE(site.report.site);
  EXPECT_EQ(site.report.items[0].first, "caf\xe9.html");
  // The totals are sums over the pages: 10 + 5 raw and 4 + 3 gzip.
  EXPECT_EQ(site.report.total.raw, 15u);
  EXPECT_EQ(site.report.total.gzip, 7u);
  // No page gives a brotli size, so the total stays empty and does not become 0.
  EXPECT_FALSE(site.report.total.br);

  // b.html grew, c.html is new, the other page is gone; an unchanged page is not listed.
  const BaselineComparison comparison = CompareWithBaseline(
      site.report, {{"b.html", {7, 3, {}}}, {"c.html", {1, 1, {}}}}, {8, 4, {}}, "old.json");
  ASSERT_EQ(comparison.changes.size(), 3u);
  EXPECT_EQ(comparison.changes[0].kind, SizeChange::Kind::Changed);
  // b.html went from 5 to 7 bytes.
  EXPECT_EQ(Change(comparison.changes[0].before.raw, comparison.changes[0].after.raw), 2);
  EXPECT_EQ(comparison.changes[1].kind, SizeChange::Kind::New);
  EXPECT_EQ(comparison.changes[2].kind, SizeChange::Kind::Gone);
  EXPECT_EQ(comparison.changes[2].name, "caf\xe9.html");
  // The change is signed although the sizes are not: 8 now against 15 before gives -7.
  EXPECT_EQ(Change(comparison.totalBefore.raw, comparison.totalAfter.raw), -7);
}

TEST(BaselineTest, GrowthLimits) {
  struct Case {
    const char* limit;
    std::uint64_t before;
    std::uint64_t after;
    bool exceeded;
  };
  // Growth equal to the limit passes and one byte more fails: 2.5% of 1000 is 25, so 1025 passes
  // and 1026 does not. Ten percent of nothing is nothing, so growth from 0 is over. Shrinking from
  // 1000 to 10 must pass, though an unsigned 10 - 1000 would wrap to a huge growth.
  const Case cases[] = {
      {"0", 100, 100, false},      {"0", 100, 101, true},      {"120", 100, 220, false},
      {"120", 100, 221, true},     {"10%", 1000, 1100, false}, {"10%", 1000, 1101, true},
      {"2.5%", 1000, 1025, false}, {"2.5%", 1000, 1026, true}, {"10%", 0, 1, true},
      {"10%", 1000, 10, false},
  };
  for (const Case& c : cases) {
    const std::optional<GrowthLimit> limit = ParseGrowthLimit(c.limit);
    ASSERT_TRUE(limit) << c.limit;
    EXPECT_EQ(limit->Exceeded(c.before, c.after), c.exceeded) << c.limit << " " << c.after;
  }
  // Signs, spaces and exponents are refused, and so is a number too large for 64 bits.
  for (const char* bad : {"", "%", "-5", "5 %", "1e3", "ten", "99999999999999999999"}) {
    EXPECT_FALSE(ParseGrowthLimit(bad)) << bad;
  }
  EXPECT_EQ(ParseGrowthLimit("2.5%")->Text(), "2.5%");
  EXPECT_EQ(ParseGrowthLimit("300")->Text(), "300 bytes");
}

}  // namespace
}  // namespace pagetally::report
