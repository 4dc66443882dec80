// SPDX-License-Identifier: MIT
// A worker's places by host path: every path noted is found with its own place through
// the table's growth, texts that share a length or a beginning stay apart, and past its
// bound the table keeps nothing more.

#include "site/KnownPlaces.h"

#include <gtest/gtest.h>

#include <string>

namespace pagetally::site {
namespace {

std::string PathOf(std::uint32_t i) {
  // Paths of one length that differ in one byte, and paths that are another's beginning.
  return i % 2 == 0 ? "/site/shared/f" + std::to_string(100000 + i)
                    : "/site/shared/f" + std::to_string(i);
}

TEST(KnownPlacesTest, EachPathKeepsItsPlaceAsTheTableGrows) {
  KnownPlaces places(5000);
  EXPECT_FALSE(places.Find("/site/a.css"));
  for (std::uint32_t i = 0; i < 3000; ++i) places.Note(PathOf(i), 7 * i);
  places.Note(PathOf(10), 1);  // a path noted again keeps its first place
  EXPECT_EQ(places.size(), 3000u);
  for (std::uint32_t i = 0; i < 3000; ++i) {
    const std::optional<std::uint32_t> place = places.Find(PathOf(i));
    ASSERT_TRUE(place) << PathOf(i);
    EXPECT_EQ(*place, 7 * i) << PathOf(i);
  }
  EXPECT_FALSE(places.Find("/site/shared/f"));
  EXPECT_FALSE(places.Find("/site/shared/f1000000"));
  EXPECT_FALSE(places.Find(""));
}

TEST(KnownPlacesTest, PastItsBoundNothingMoreIsKept) {
  KnownPlaces places(3);
  for (std::uint32_t i = 0; i < 5; ++i) places.Note(PathOf(i), i);
  EXPECT_EQ(places.size(), 3u);
  EXPECT_TRUE(places.Find(PathOf(2)));
  EXPECT_FALSE(places.Find(PathOf(3)));
}

}  // namespace
}  // namespace pagetally::site
