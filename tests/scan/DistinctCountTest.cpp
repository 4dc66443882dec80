// SPDX-License-Identifier: MIT
#include "scan/DistinctCount.h"

#include <gtest/gtest.h>

#include <vector>

namespace pagetally::scan {
namespace {

TEST(DistinctCount, ExactUpToTheLimitThenExceeded) {
  struct Case {
    std::size_t limit;
    std::vector<std::uint64_t> added;
    std::size_t count;
    bool exceeded;
  };
  const Case cases[] = {
      {3, {}, 0, false},
      {3, {7, 7, 7}, 1, false},
      {3, {0, 0, 1}, 2, false},  // 0 has no slot of its own, and still counts once
      {3, {5, 6, 7}, 3, false},
      {3, {5, 6, 7, 5, 6, 7}, 3, false},
      {3, {5, 6, 7, 8}, 3, true},
      {3, {0, 5, 6, 0, 7}, 3, true},
      {0, {}, 0, false},
      {0, {0}, 0, true},
      {1, {0, 5}, 1, true},  // the limit reached before the table was first made
      // Fingerprints that differ only in their high bits land apart once mixed.
      {4, {1ULL << 40, 2ULL << 40, 3ULL << 40, 1ULL << 40}, 3, false},
  };
  for (const Case& c : cases) {
    DistinctCount count(c.limit);
    for (const std::uint64_t fingerprint : c.added) count.Add(fingerprint);
    EXPECT_EQ(count.count(), c.count) << c.limit << " " << c.added.size();
    EXPECT_EQ(count.exceeded(), c.exceeded) << c.limit << " " << c.added.size();
  }
}

TEST(DistinctCount, GrowsAcrossManyFingerprintsAndClears) {
  DistinctCount count(100'000);
  for (int round = 0; round < 2; ++round) {
    for (std::uint64_t i = 1; i <= 100'000; ++i) count.Add(i * 0x9e3779b97f4a7c15ULL);
  }
  EXPECT_EQ(count.count(), 100'000u);
  EXPECT_FALSE(count.exceeded());
  count.Add(12345);
  EXPECT_TRUE(count.exceeded());
  count.Clear();
  EXPECT_EQ(count.count(), 0u);
  EXPECT_FALSE(count.exceeded());
  count.Add(12345);
  EXPECT_EQ(count.count(), 1u);
}

}  // namespace
}  // namespace pagetally::scan
