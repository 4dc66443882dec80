// SPDX-License-Identifier: MIT
#include "scan/EntryIndex.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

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

TEST(EntryIndex, TextsThatShareTheirKeyAreStillToldApartWholeAndInTwoParts) {
  // The key reads a text's length and ends only: texts that agree there, and a text
  // looked up as two parts split anywhere, must answer as whole comparisons do.
  const std::string ends(EntryIndex::kEdge, 'e');
  const std::string middle(100, 'm');
  std::string changed = ends + middle + ends;
  changed[EntryIndex::kEdge + 50] = 'x';
  const std::array<std::string, 5> stored = {ends + middle + ends, "a/b.gif", "",
                                             std::string(2 * EntryIndex::kEdge, 'e'),
                                             std::string(2 * EntryIndex::kEdge + 1, 'e')};
  std::array<std::string, EntryIndex::kSlots + 1> entries;
  EntryIndex index(entries.data());
  for (std::size_t i = 0; i < stored.size(); ++i) {
    entries[i + 1] = stored[i];
    index.Add(static_cast<int>(i + 1));
  }
  struct Case {
    std::string text;
    int slot;  // 0: not stored
  };
  const std::array<Case, 10> cases = {{{stored[0], 1},
                                       {changed, 0},
                                       {ends + middle + "m" + ends, 0},
                                       {ends + std::string(middle.size(), 'n') + ends, 0},
                                       {"a/b.gif", 2},
                                       {"a/b.gi", 0},
                                       {"", 3},
                                       {stored[3], 4},
                                       {stored[4], 5},
                                       {std::string(2 * EntryIndex::kEdge + 2, 'e'), 0}}};
  for (const Case& c : cases) {
    EXPECT_EQ(index.SlotOf(c.text), c.slot) << c.text;
    for (std::size_t cut = 0; cut <= c.text.size(); ++cut) {
      const std::string_view text = c.text;
      ASSERT_EQ(index.SlotOf(text.substr(0, cut), text.substr(cut)), c.slot)
          << c.text << " cut at " << cut;
    }
  }
}

}  // namespace
}  // namespace pagetally::scan
