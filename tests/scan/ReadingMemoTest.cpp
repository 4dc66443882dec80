// SPDX-License-Identifier: MIT
// The memo of shared readings answers exactly for the key it was told, through its growth.

#include <gtest/gtest.h>

#include <vector>

#include "scan/ReadingMemo.h"

namespace pagetally::scan {
namespace {

TEST(ReadingMemo, EachKeyFindsWhatWasNotedForItAndNoOther) {
  // Keys that differ in one part each, many of them, so that the table grows and probes
  // past taken slots.
  std::vector<ReadingOf> keys;
  for (std::uint64_t i = 0; i < 3000; ++i) {
    ReadingOf key{{1, 100 + i / 6, 50, 7, 9}, 0};  // i / 6 apart, then i % 6 tells the part
    switch (i % 6) {
      case 0:
        key.identity.device += i + 1;
        break;
      case 1:
        key.identity.size += i;
        break;
      case 2:
        key.identity.changeSeconds += static_cast<std::int64_t>(i);
        break;
      case 3:
        key.identity.changeNanoseconds += static_cast<std::int64_t>(i);
        break;
      case 4:
        key.reading = i;
        break;
      default:
        key.identity.inode += 1'000'000;
        break;
    }
    keys.push_back(key);
  }
  std::vector<KeptReferences> kept(keys.size());
  ReadingMemo memo;
  for (std::size_t i = 0; i < keys.size(); i += 2) memo.Note(keys[i], &kept[i]);
  memo.Note(keys[0], &kept[1]);  // a second note leaves the first
  memo.Note(keys[1], nullptr);   // nothing to note
  EXPECT_EQ(memo.size(), keys.size() / 2);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(memo.Find(keys[i]), i % 2 == 0 ? &kept[i] : nullptr) << i;
  }
  memo.Clear();
  EXPECT_EQ(memo.Find(keys[0]), nullptr);
  memo.Note(keys[3], &kept[3]);
  EXPECT_EQ(memo.Find(keys[3]), &kept[3]);
}

}  // namespace
}  // namespace pagetally::scan
