// SPDX-License-Identifier: MIT
#include "scan/EntryIndex.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace pagetally::scan {
namespace {

TEST(EntryIndex, AFullListFindsItsEntriesAndNothingOfTheListBefore) {
  // One index serves scan after scan: what an earlier scan stored must be gone, even where
  // its slots now hold other texts, and a full list still finds each of its entries.
  std::array<std::string, EntryIndex::kSlots + 1> entries;
  EntryIndex index(entries.data());
  for (const std::string prefix : {"a/", "b/", "a/"}) {
    index.Clear();
    for (std::size_t slot = 1; slot <= EntryIndex::kSlots; ++slot) {
      entries[slot] = prefix + std::to_string(slot);
      ASSERT_FALSE(index.Contains(entries[slot])) << entries[slot];
      index.Add(static_cast<int>(slot));
    }
    for (std::size_t slot = 1; slot <= EntryIndex::kSlots; ++slot) {
      EXPECT_TRUE(index.Contains(prefix + std::to_string(slot))) << prefix << slot;
    }
    const std::string other = prefix == std::string("b/") ? "a/" : "b/";
    EXPECT_FALSE(index.Contains(other + "1"));
    EXPECT_FALSE(index.Contains(prefix + "0"));
    EXPECT_FALSE(index.Contains(""));
  }
  index.Clear();
  EXPECT_FALSE(index.Contains("a/1"));
}

}  // namespace
}  // namespace pagetally::scan
