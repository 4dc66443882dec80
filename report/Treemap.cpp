// SPDX-License-Identifier: MIT
#include "report/Treemap.h"

#include <algorithm>
#include <numeric>

namespace pagetally::report {
namespace {

// The worst aspect ratio of a row of areas summing to `sum`, with `smallest` and `largest`
// among them, laid along a side of length `side`.
double WorstRatio(double sum, double smallest, double largest, double side) {
  const double sideSquared = side * side;
  const double sumSquared = sum * sum;
  return std::max(sideSquared * largest / sumSquared, sumSquared / (sideSquared * smallest));
}

}  // namespace

std::vector<TreemapRect> SquarifiedLayout(const std::vector<std::uint64_t>& weights,
                                          TreemapRect area) {
  std::vector<TreemapRect> rects(weights.size(), TreemapRect{area.x, area.y, 0, 0});
  std::vector<std::size_t> order;
  double total = 0;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    if (weights[i] == 0) continue;
    order.push_back(i);
    total += static_cast<double>(weights[i]);
  }
  if (order.empty() || area.width <= 0 || area.height <= 0) return rects;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return weights[a] > weights[b]; });
  const double scale = area.width * area.height / total;
  const auto areaOf = [&](std::size_t k) { return static_cast<double>(weights[order[k]]) * scale; };

  TreemapRect free = area;
  std::size_t begin = 0;
  while (begin < order.size()) {
    const double side = std::min(free.width, free.height);
    double sum = areaOf(begin);
    double smallest = sum;
    const double largest = sum;
    double worst = WorstRatio(sum, smallest, largest, side);
    std::size_t end = begin + 1;
    // Areas come heaviest first, so each one added is the row's smallest.
    for (; end < order.size(); ++end) {
      const double next = areaOf(end);
      const double ratio = WorstRatio(sum + next, next, largest, side);
      if (ratio > worst) break;
      sum += next;
      smallest = next;
      worst = ratio;
    }
    const bool last = end == order.size();
    const bool column = free.width >= free.height;  // the row runs down the left side
    const double freeLength = column ? free.width : free.height;
    const double thickness = last ? freeLength : std::min(sum / side, freeLength);
    double offset = 0;
    for (std::size_t k = begin; k < end; ++k) {
      // Each takes its share of the side, so that the row spans it however the thickness
      // was rounded; the last takes what is left, so that rounding leaves no gap.
      const double length = k + 1 == end ? std::max(side - offset, 0.0) : side * (areaOf(k) / sum);
      TreemapRect& r = rects[order[k]];
      r = column ? TreemapRect{free.x, free.y + offset, thickness, length}
                 : TreemapRect{free.x + offset, free.y, length, thickness};
      offset += length;
    }
    if (column) {
      free.x += thickness;
      free.width -= thickness;
    } else {
      free.y += thickness;
      free.height -= thickness;
    }
    begin = end;
  }
  return rects;
}

std::vector<TreemapTile> TreemapTiles(const std::vector<std::uint64_t>& weights, TreemapRect area,
                                      TreemapLimits limits) {
  std::vector<std::size_t> order;
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    if (weights[i] == 0) continue;
    order.push_back(i);
    total += weights[i];
  }
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return weights[a] > weights[b]; });
  const double least = static_cast<double>(total) * limits.minShare;
  const std::size_t room = std::max<std::size_t>(limits.maxTiles, 1);
  std::size_t shown = 0;
  while (shown < order.size() && shown + 1 < room &&
         static_cast<double>(weights[order[shown]]) >= least) {
    ++shown;
  }
  // A single weight left over is shown as itself: gathering it would name nothing.
  if (shown + 1 == order.size()) shown = order.size();

  std::vector<TreemapTile> tiles;
  std::vector<std::uint64_t> tileWeights;
  for (std::size_t k = 0; k < shown; ++k) {
    TreemapTile tile;
    tile.item = order[k];
    tile.weight = weights[order[k]];
    tiles.push_back(tile);
    tileWeights.push_back(weights[order[k]]);
  }
  if (shown < order.size()) {
    TreemapTile gathered;
    gathered.gathered = order.size() - shown;
    for (std::size_t k = shown; k < order.size(); ++k) gathered.weight += weights[order[k]];
    tiles.push_back(gathered);
    tileWeights.push_back(gathered.weight);
  }
  const std::vector<TreemapRect> rects = SquarifiedLayout(tileWeights, area);
  for (std::size_t k = 0; k < tiles.size(); ++k) tiles[k].rect = rects[k];
  return tiles;
}

}  // namespace pagetally::report
