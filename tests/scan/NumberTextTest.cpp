// SPDX-License-Identifier: MIT
#include "scan/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "scan/SingleTotal.h"

namespace pagetally::scan {
namespace {

// Pins how counts and running totals are turned into text, and how file lengths are added to a
// total held as a float. Whole numbers print in full with a space where a minus sign would stand,
// while float totals switch to exponent form at ten million and keep at most seven significant
// digits. Sums must equal the exact result rounded once to the nearest float, ties to even. The
// expected values therefore sit at ties, at changes of float spacing and at the ends of the
// integer and float ranges.
TEST(NumberText, Integers) {
  EXPECT_EQ(IntegerText(0), " 0");
  EXPECT_EQ(IntegerText(1), " 1");
  EXPECT_EQ(IntegerText(5120), " 5120");
  EXPECT_EQ(IntegerText(-7), "-7");
  // The magnitude of this value does not fit in int64_t, so negating it as a signed number would
  // overflow.
  EXPECT_EQ(IntegerText(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(IntegerText(std::uint64_t{3'000'000'000}), " 3000000000");
  EXPECT_EQ(IntegerText(std::numeric_limits<std::uint64_t>::max()), " 18446744073709551615");
}

TEST(NumberText, TotalBoundaries) {
  struct Case {
    double total;  // every value here is a float exactly
    const char* text;
  };
  const Case cases[] = {
      {0, " 0"},
      {1, " 1"},
      {5120, " 5120"},
      {9'999'999, " 9999999"},
      {10'000'000, " 1E+07"},
      {10'000'001, " 1E+07"},
      {10'000'010, " 1.000001E+07"},
      {12'345'678, " 1.234568E+07"},
      {12'345'665, " 1.234566E+07"},  // exact half: the even digit stays
      {12'345'675, " 1.234568E+07"},  // exact half: the odd digit goes up
      {12'345'666, " 1.234567E+07"},
      {12'300'000, " 1.23E+07"},
      {16'777'215, " 1.677722E+07"},
      {16'777'216, " 1.677722E+07"},
      {20'000'000, " 2E+07"},
      {99'999'992, " 9.999999E+07"},
      {99'999'997'952, " 1E+11"},  // rounding up carries into a new digit
      {123'456'784, " 1.234568E+08"},
      {1e9, " 1E+09"},
      {4'294'967'296, " 4.294967E+09"},
      {1'099'511'627'776, " 1.099512E+12"},
      {std::ldexp(1.0, 100), " 1.267651E+30"},
      {static_cast<double>(std::numeric_limits<float>::max()), " 3.402823E+38"},
  };
  for (const auto& c : cases) {
    const auto total = static_cast<float>(c.total);
    // Guards the table: a value that is no exact float would silently test its neighbour instead.
    ASSERT_EQ(static_cast<double>(total), c.total) << c.text;
    EXPECT_EQ(TotalText(total), c.text) << c.total;
  }
}

// From 2^24 to 2^25 floats lie 2 apart, so an odd sum is a tie. 16777217 goes down to 16777216,
// but 16777219 goes up to 16777220, whose significand is the even one.
TEST(SingleTotal, AboveTwoToThe24SmallFilesRoundToEven) {
  const float big = 16'777'216.0f;
  EXPECT_EQ(AddToTotal(big, 1), 16'777'216.0f);
  EXPECT_EQ(AddToTotal(big, 2), 16'777'218.0f);
  EXPECT_EQ(AddToTotal(big, 3), 16'777'220.0f);
  EXPECT_EQ(AddToTotal(AddToTotal(big, 1), 1), 16'777'216.0f);  // never moves
  EXPECT_EQ(AddToTotal(0.0f, 0), 0.0f);
  EXPECT_EQ(AddToTotal(0.0f, 16'777'217), 16'777'216.0f);
  EXPECT_EQ(AddToTotal(0.0f, 16'777'219), 16'777'220.0f);
}

TEST(SingleTotal, SameAsTheDoubleRouteFor32BitLengths) {
  std::mt19937_64 random(20240611);
  for (int i = 0; i < 200'000; ++i) {
    float total = 0.0f;
    for (int step = 0; step < 4; ++step) {
      // Shifts of 33 to 63 leave 31 bits down to 1, so small and large lengths both occur.
      const std::uint64_t length = random() >> (33 + random() % 31);  // below 2^31
      // After four steps the total is at most about 2^33, so the double sum is exact and only the
      // cast to float rounds.
      const float expected =
          static_cast<float>(static_cast<double>(total) + static_cast<double>(length));
      const float sum = AddToTotal(total, length);
      ASSERT_EQ(sum, expected) << total << " + " << length;
      total = sum;
    }
  }
}

TEST(SingleTotal, SixtyFourBitLengthsAreRoundedOnce) {
  const float twoTo64 = std::ldexp(1.0f, 64);
  // 2^64 + 2^40 + 1 lies just above the halfway point between 2^64 and 2^64 + 2^41. A double
  // sum would drop the 1 first and then round the tie down to 2^64.
  EXPECT_EQ(AddToTotal(twoTo64, (std::uint64_t{1} << 40) + 1),
            std::ldexp(1.0f, 64) + std::ldexp(1.0f, 41));
  EXPECT_EQ(AddToTotal(twoTo64, std::uint64_t{1} << 40), twoTo64);  // the tie goes to even
  // 2^64 - 1 needs 64 significant bits and rounds up to 2^64.
  EXPECT_EQ(AddToTotal(0.0f, std::numeric_limits<std::uint64_t>::max()), std::ldexp(1.0f, 64));
  // 3000000000 is 5859375 * 2^9 and so an exact float; the expected sum is rounded just once as
  // well.
  EXPECT_EQ(AddToTotal(std::ldexp(1.0f, 40), 3'000'000'000), 1'099'511'627'776.0f + 3e9f);
}

TEST(SingleTotal, WholeFloatValueIsExact) {
  EXPECT_EQ(WholeFloatValue(0.0f), WholeNumber{0});
  EXPECT_EQ(WholeFloatValue(16'777'216.0f), WholeNumber{16'777'216});
  EXPECT_EQ(WholeFloatValue(std::ldexp(1.0f, 100)), WholeNumber{1} << 100);
  // 24 one bits shifted by 104 make 2^128 - 2^104, the largest finite float.
  const WholeNumber largest = ((WholeNumber{1} << 24) - 1) << 104;
  EXPECT_EQ(WholeFloatValue(std::numeric_limits<float>::max()), largest);
  EXPECT_EQ(NearestFloat(largest), std::numeric_limits<float>::max());
  // Adding 2^103 lands halfway to 2^128; the tie goes to even, which is past the float range and
  // gives infinity.
  EXPECT_TRUE(std::isinf(NearestFloat(largest + (WholeNumber{1} << 103))));
}

}  // namespace
}  // namespace pagetally::scan
