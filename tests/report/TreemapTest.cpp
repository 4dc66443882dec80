// SPDX-License-Identifier: MIT
#include "report/Treemap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

namespace pagetally::report {
namespace {

// The ratio is at least 1, and a square gives exactly 1, while 4 by 1 and 1 by 4 both give 4. A
// zero side would divide by zero, so only rectangles of positive weights belong here.
double Aspect(const TreemapRect& r) {
  return std::max(r.width / r.height, r.height / r.width);
}

// Two rectangles overlap only when their spans cross on both axes. If one ends at x = 50 where the
// next begins, 50 + 1e-6 < 50 is false, so neighbours pass despite rounding.
bool Overlap(const TreemapRect& a, const TreemapRect& b) {
  constexpr double kEdge = 1e-6;  // shared edges are not overlaps
  return a.x + kEdge < b.x + b.width && b.x + kEdge < a.x + a.width &&
         a.y + kEdge < b.y + b.height && b.y + kEdge < a.y + a.height;
}

// The same weights come out on every run. Every tenth one, from index 0 on, lies between 1,000,000
// and 1,099,999 and the rest between 1 and 100,000. None is zero, which both Aspect and the count
// of gathered weights further down rely on.
std::vector<std::uint64_t> Scattered(std::size_t count) {
  std::vector<std::uint64_t> weights;
  // The start must not be zero, since shifts and xors of zero stay zero and all the weights would
  // lose their scatter.
  std::uint64_t state = 88172645463325252ull;
  for (std::size_t i = 0; i < count; ++i) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    weights.push_back(state % 100000 + (i % 10 == 0 ? 1000000 : 1));
  }
  return weights;
}

TEST(SquarifiedLayoutTest, AreasInProportionInsideWithoutOverlap) {
  struct Case {
    const char* name;
    std::vector<std::uint64_t> weights;
    TreemapRect area;
  };
  const Case cases[] = {
      {"one", {42}, {0, 0, 1000, 560}},
      {"two equal", {1, 1}, {0, 0, 100, 100}},
      {"squarified paper's example", {6, 6, 4, 3, 2, 2, 1}, {0, 0, 6, 4}},
      {"unsorted, with zeros", {3, 0, 9, 1, 0, 5}, {10, 20, 300, 200}},
      {"huge beside tiny", {std::uint64_t{1} << 60, 1, 1}, {0, 0, 1000, 560}},
      {"a strip", {5, 4, 3, 2, 1}, {0, 0, 1000, 2}},
      {"a thousand", Scattered(1000), {0, 0, 1000, 560}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<TreemapRect> rects = SquarifiedLayout(c.weights, c.area);
    ASSERT_EQ(rects.size(), c.weights.size());
    // The sum starts from a 64-bit zero because std::accumulate adds in the type of its start
    // value, and a plain 0 would cut 2^60 down to an int.
    const double total =
        static_cast<double>(std::accumulate(c.weights.begin(), c.weights.end(), std::uint64_t{0}));
    const double whole = c.area.width * c.area.height;
    double covered = 0;
    for (std::size_t i = 0; i < rects.size(); ++i) {
      const TreemapRect& r = rects[i];
      // For the weights 6, 6, 4, 3, 2, 2, 1 the total is 24 and so is the 6 by 4 area, so each
      // rectangle's area equals its weight.
      const double expected = static_cast<double>(c.weights[i]) / total * whole;
      EXPECT_NEAR(r.width * r.height, expected, whole * 1e-9) << i;
      // A zero weight has had its area checked against zero by now; where its empty rectangle lies
      // is left open.
      if (c.weights[i] == 0) continue;
      EXPECT_GE(r.x, c.area.x - 1e-9) << i;
      EXPECT_GE(r.y, c.area.y - 1e-9) << i;
      EXPECT_LE(r.x + r.width, c.area.x + c.area.width + 1e-6) << i;
      EXPECT_LE(r.y + r.height, c.area.y + c.area.height + 1e-6) << i;
      covered += r.width * r.height;
    }
    // Rectangles that stay inside, do not overlap and add up to the whole area leave no gaps.
    EXPECT_NEAR(covered, whole, whole * 1e-9);
    if (rects.size() > 200) continue;  // pairs of a thousand: the small cases show overlaps
    for (std::size_t i = 0; i < rects.size(); ++i) {
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        // An empty rectangle strictly inside another would count as an overlap, because Overlap
        // compares only edges.
        if (c.weights[i] == 0 || c.weights[j] == 0) continue;
        EXPECT_FALSE(Overlap(rects[i], rects[j])) << i << " " << j;
      }
    }
  }
}

TEST(SquarifiedLayoutTest, RectanglesStayCloseToSquares) {
  // Slicing in one direction would give the paper's example ratios up to 16 and the
  // thousand weights strips thousands of times longer than wide.
  const std::vector<TreemapRect> paper = SquarifiedLayout({6, 6, 4, 3, 2, 2, 1}, {0, 0, 6, 4});
  // Cut into slices along the width, weight 1 would be 0.25 wide and 4 high, a ratio of 16.
  for (const TreemapRect& r : paper) EXPECT_LE(Aspect(r), 3.0);
  const std::vector<TreemapRect> many = SquarifiedLayout(Scattered(1000), {0, 0, 1000, 560});
  double sum = 0;
  for (const TreemapRect& r : many) sum += Aspect(r);
  // The bound is on the mean, so single rectangles may be longer than 2.5 to 1.
  EXPECT_LT(sum / static_cast<double>(many.size()), 2.5);
}

TEST(SquarifiedLayoutTest, NothingToLayOut) {
  EXPECT_TRUE(SquarifiedLayout({}, {0, 0, 10, 10}).empty());
  for (const TreemapRect& r : SquarifiedLayout({0, 0}, {0, 0, 10, 10})) {
    // With a total of zero, a share worked out as weight / total would be NaN, and this comparison
    // fails on NaN too.
    EXPECT_EQ(r.width * r.height, 0);
  }
  for (const TreemapRect& r : SquarifiedLayout({1, 2}, {0, 0, 0, 10})) {
    EXPECT_EQ(r.width * r.height, 0);
  }
}

TEST(TreemapTilesTest, SmallWeightsAreGathered) {
  struct Case {
    const char* name;
    std::vector<std::uint64_t> weights;
    TreemapLimits limits;
    std::vector<std::size_t> shown;  // places of the tiles shown on their own, in order
    std::size_t gathered;            // weights in the gathered tile; 0: none
    std::uint64_t gatheredWeight;
  };
  // Tiles shown alone come in falling weight: 5, 10, 7 gives places 1, 2, 0. In "under the share"
  // the total is 1903, so 1% is 19.03 and the weights 1 and 2 are gathered into 3. A lone small
  // weight keeps its own tile. With three tiles allowed, the gathered one takes a place, so 9 and
  // 8 stay and 7 + 6 + 5 make 18.
  const Case cases[] = {
      {"none small", {5, 10, 7}, {}, {1, 2, 0}, 0, 0},
      {"zeros get no tile", {0, 4, 0}, {}, {1}, 0, 0},
      {"under the share", {1000, 1, 2, 900}, {.minShare = 0.01}, {0, 3}, 2, 3},
      {"one small left is itself", {1000, 1, 900}, {.minShare = 0.01}, {0, 2, 1}, 0, 0},
      {"past the count", {9, 8, 7, 6, 5}, {.minShare = 0, .maxTiles = 3}, {0, 1}, 3, 18},
      {"all small but a single tile", {1, 1, 1}, {.minShare = 0, .maxTiles = 1}, {}, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<TreemapTile> tiles = TreemapTiles(c.weights, {0, 0, 100, 50}, c.limits);
    ASSERT_EQ(tiles.size(), c.shown.size() + (c.gathered > 0 ? 1 : 0));
    double area = 0;
    for (std::size_t k = 0; k < c.shown.size(); ++k) {
      EXPECT_EQ(tiles[k].item, c.shown[k]);
      EXPECT_EQ(tiles[k].weight, c.weights[c.shown[k]]);
    }
    if (c.gathered > 0) {
      // The gathered tile comes last whatever its weight, and its item is a marker, not a place in
      // the weights.
      EXPECT_EQ(tiles.back().item, TreemapTile::kGathered);
      EXPECT_EQ(tiles.back().gathered, c.gathered);
      EXPECT_EQ(tiles.back().weight, c.gatheredWeight);
    }
    for (const TreemapTile& tile : tiles) area += tile.rect.width * tile.rect.height;
    EXPECT_NEAR(area, 5000, 1e-6);
  }
}

TEST(TreemapTilesTest, AThousandWeightsStayWithinTheLimit) {
  const std::vector<TreemapTile> tiles = TreemapTiles(Scattered(1000), {0, 0, 1000, 560});
  EXPECT_LE(tiles.size(), TreemapLimits{}.maxTiles);
  ASSERT_EQ(tiles.back().item, TreemapTile::kGathered);
  // The gathered tile itself is taken off the count and the weights it stands for are added, so
  // each of the 1000 weights is accounted for once.
  EXPECT_EQ(tiles.size() - 1 + tiles.back().gathered, 1000u);
}

}  // namespace
}  // namespace pagetally::report
