// SPDX-License-Identifier: MIT
// How a list's height is shared out into whole rows and the margins around them.

#include <gtest/gtest.h>

#include "ui/widgets/WholeRows.h"

namespace pagetally::widgets {
namespace {

TEST(FitWholeRows, AsManyRowsAsFitAndTheRestAroundThem) {
  struct Case {
    int height, natural;
    RowFit fit;
  };
  const Case cases[] = {
      // The window's file list (121 pixels inside its frame) and directory list (109).
      {121, 14, {15, 8, 0, 1}},
      {109, 18, {18, 6, 0, 1}},
      {120, 15, {15, 8, 0, 0}},
      // A font too tall for the list still gets one row, cut to the list.
      {10, 14, {14, 1, 0, 0}},
      {0, 14, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const RowFit fit = FitWholeRows(c.height, c.natural);
    EXPECT_EQ(fit.rowHeight, c.fit.rowHeight) << c.height << "/" << c.natural;
    EXPECT_EQ(fit.rows, c.fit.rows) << c.height << "/" << c.natural;
    EXPECT_EQ(fit.top, c.fit.top) << c.height << "/" << c.natural;
    EXPECT_EQ(fit.bottom, c.fit.bottom) << c.height << "/" << c.natural;
    EXPECT_LE(fit.rows * fit.rowHeight + fit.top + fit.bottom, std::max(c.height, fit.rowHeight));
  }
}

TEST(FitFixedRows, TheResultListKeepsItsTwentySixRowsOfThirteen) {
  const RowFit fit = FitFixedRows(340, 13);
  EXPECT_EQ(fit.rows, 26);
  EXPECT_EQ(fit.rowHeight, 13);
  EXPECT_EQ(fit.top, 1);
  EXPECT_EQ(fit.bottom, 1);
  EXPECT_EQ(FitFixedRows(338, 13).top + FitFixedRows(338, 13).bottom, 0);
}

}  // namespace
}  // namespace pagetally::widgets
