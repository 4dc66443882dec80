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

// In a shared budget the table holds its bytes while it lives, throws when it cannot grow
// within what is free, and counts the same when its largest size was taken beforehand.
TEST(DistinctCount, HoldsItsTableInTheBudget) {
  constexpr std::size_t kLimit = 5000;
  const std::uint64_t most = DistinctCount::MostBytes(kLimit);
  EXPECT_EQ(most, (16384 + 8192) * 8u);  // 10,000 slots round up to 16,384

  MemoryBudget roomy(most);
  DistinctCount count(kLimit);
  count.ShareMemory(&roomy);
  for (std::uint64_t i = 1; i <= kLimit + 1; ++i) count.Add(i * 0x9e3779b97f4a7c15ULL);
  EXPECT_TRUE(count.exceeded());
  EXPECT_EQ(roomy.held(), 16384 * 8u);
  EXPECT_EQ(roomy.peak(), most);
  count.Clear();
  EXPECT_EQ(roomy.held(), 0u);

  MemoryBudget tight(most - 1);
  const MemoryBudget::Hold other = tight.Take(1);
  DistinctCount starved(kLimit);
  starved.ShareMemory(&tight);
  std::uint64_t added = 0;
  EXPECT_THROW(for (added = 1; added <= kLimit; ++added) starved.Add(added * 0x9e3779b97f4a7c15ULL),
               OverBudget);
  EXPECT_GT(added, 1024u);  // the first tables fitted
  starved.Clear();

  DistinctCount prepaid(kLimit);
  prepaid.ShareMemory(&tight, true);
  for (std::uint64_t i = 1; i <= kLimit; ++i) prepaid.Add(i * 0x9e3779b97f4a7c15ULL);
  EXPECT_EQ(prepaid.count(), kLimit);
  EXPECT_EQ(tight.held(), 1u);  // the caller's hold alone
}

}  // namespace
}  // namespace pagetally::scan
