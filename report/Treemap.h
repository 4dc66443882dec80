// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pagetally::report {

struct TreemapRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

// Squarified treemap: splits `area` into one rectangle per weight, each of an area in
// proportion to its weight, rows laid along the shorter side so that the rectangles stay
// close to squares. The rectangles come in the order of `weights`; a weight of 0 gets an
// empty rectangle. Heavier weights are placed first, from the top left corner.
std::vector<TreemapRect> SquarifiedLayout(const std::vector<std::uint64_t>& weights,
                                          TreemapRect area);

// How many rectangles a picture shows: weights under `minShare` of the total, and all past
// the `maxTiles - 1` heaviest, are gathered into one tile so that the picture stays readable.
struct TreemapLimits {
  double minShare = 1.0 / 4000;
  std::size_t maxTiles = 400;
};

struct TreemapTile {
  static constexpr std::size_t kGathered = static_cast<std::size_t>(-1);
  std::size_t item = kGathered;  // the place in `weights`, or kGathered
  std::size_t gathered = 0;      // for the gathered tile: how many weights it holds
  std::uint64_t weight = 0;
  TreemapRect rect;
};

// The tiles of a picture of `weights` in `area`, heaviest first and the gathered tile (when
// two or more weights are gathered) last. Weights of 0 get no tile.
std::vector<TreemapTile> TreemapTiles(const std::vector<std::uint64_t>& weights, TreemapRect area,
                                      TreemapLimits limits = {});

}  // namespace pagetally::report
