// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "report/Treemap.h"

namespace pagetally::report {

// The frame of an HTML report: one page with its style inline, nothing fetched, readable
// from disk and in print; and the treemap pictures that it shows, drawn as inline SVG.

// The DOCTYPE, head and style, and the opening of the body. `lang` is the report's
// language; `title` bytes are escaped.
void BeginHtmlPage(std::ostream& out, std::string_view lang, std::string_view title);
void EndHtmlPage(std::ostream& out);

// How one tile of a picture is drawn. Texts are bytes, escaped when written.
struct TileLook {
  std::string_view kind;  // the class that colours it: a ResourceType key, "page", "over"
  std::string label;      // a name to write on the tile where there is room
  std::string size;       // and under it, where there is room for two lines
  std::string title;      // what the tile's tooltip says, lines separated by '\n'
  std::string data;       // the tile's data attributes, written as they are: `data-x="1"`
};

// A treemap of `weights` under an <h2> `caption`: each weight that is shown on its own
// gets its own tile (look(i) for weights[i]), the small ones gathered into one
// (gathered(count, weight)). `note` says what the areas stand for.
struct TreemapPicture {
  std::string_view caption;
  std::string_view note;
  std::vector<std::uint64_t> weights;
  std::function<TileLook(std::size_t item)> look;
  std::function<TileLook(std::size_t count, std::uint64_t weight)> gathered;
  TreemapLimits limits;
};

// The drawing's size in CSS pixels; the tiles' coordinates are in these units.
inline constexpr double kTreemapWidth = 1000;
inline constexpr double kTreemapHeight = 560;

// Writes the picture and a legend of the kinds among its tiles, each named in
// `kindNames` (kind, name) in that order; a picture without weights writes nothing.
void WriteTreemap(std::ostream& out, const TreemapPicture& picture,
                  const std::vector<std::pair<std::string_view, std::string_view>>& kindNames);

}  // namespace pagetally::report
