// SPDX-License-Identifier: MIT
#include "report/HtmlPage.h"

#include <algorithm>
#include <charconv>
#include <ostream>
#include <set>

#include "report/HtmlText.h"
#include "report/Treemap.h"

namespace pagetally::report {
namespace {

// Okabe and Ito's colours, told apart also by people with colour vision deficiency.
constexpr std::string_view kStyle = R"(<style>
*{-webkit-print-color-adjust:exact;print-color-adjust:exact}
body{font:14px/1.4 sans-serif;color:#111;background:#fff;margin:1.5em}
h1{font-size:1.4em}h2{font-size:1.15em;margin-top:1.6em}
.note{color:#555}
svg.treemap{display:block;max-width:100%;height:auto;border:1px solid #888}
rect.tile{stroke:#fff;stroke-width:1}
svg text{font-size:11px;fill:#000;pointer-events:none}
.legend{list-style:none;padding:0;margin:.5em 0}
.legend li{display:inline-block;margin-right:1.2em}
.swatch{display:inline-block;width:1em;height:1em;vertical-align:-.15em;margin-right:.35em;border:1px solid #555}
.document,.page{fill:#0072b2;background:#0072b2}
.stylesheet{fill:#cc79a7;background:#cc79a7}
.script{fill:#e69f00;background:#e69f00}
.image{fill:#009e73;background:#009e73}
.font{fill:#56b4e9;background:#56b4e9}
.media{fill:#f0e442;background:#f0e442}
.other{fill:#999;background:#999}
.over{fill:#d55e00;background:#d55e00}
.gathered{fill:#ddd;background:#ddd}
table{border-collapse:collapse;table-layout:fixed;width:100%}
.rows{content-visibility:auto}
th,td{border:1px solid #bbb;padding:.15em .5em;text-align:left;vertical-align:top}
td{overflow-wrap:anywhere}
thead{display:table-header-group}
.fail{color:#a00;font-weight:bold}.pass{color:#060}
@media print{body{margin:0}.rows{content-visibility:visible}svg.treemap{break-inside:avoid}tr{break-inside:avoid}}
</style>
)";

// Two decimals and a point whatever the C locale says: the window's Qt sets it from the
// environment, where a comma may be the decimal sign.
std::string Number(double value) {
  // std::to_chars reports an error when the figure needs more than the 32 characters of the
  // buffer, and the result is then "0" rather than a cut-off figure. A coordinate of the drawing
  // is far shorter: kTreemapWidth itself comes out as "1000.00".
  char text[32];
  const auto [end, error] =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
  return error == std::errc() ? std::string(text, end) : "0";
}

// The last component of a name, which says most in little room.
std::string_view LastComponent(std::string_view name) {
  while (name.size() > 1 && (name.back() == '/' || name.back() == '\\')) name.remove_suffix(1);
  // Separators at the end are gone by now, so "css/site/" gives "site" and not an empty name. The
  // view points into the caller's bytes and lives no longer than they do.
  const std::size_t slash = name.find_last_of("/\\");
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

// Each line of `text` escaped on its own, so that the line ends stay line ends.
std::string HtmlLines(std::string_view text) {
  std::string out;
  // HtmlText would show a line end as a visible control character, so the text is split first. The
  // last line has no '\n' after it: find gives npos, min turns that into text.size(), and the loop
  // returns there. For "a\nb" the pieces are [0,1) and [2,3); an empty text is one empty piece.
  for (std::size_t start = 0;;) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    out += HtmlText(text.substr(start, end - start));
    if (end == text.size()) return out;
    out += '\n';
    start = end + 1;
  }
}

// Draws the rectangle first and its texts after it, since SVG paints later elements on top. The
// style turns pointer events off for the texts, so the rectangle's tooltip also shows where the
// pointer is over a label. `kind` and `data` go out unescaped: whoever fills a TileLook must make
// them valid inside the tag.
void WriteTile(std::ostream& out, const TreemapRect& r, const TileLook& look) {
  out << "<rect class=\"tile " << look.kind << "\" x=\"" << Number(r.x) << "\" y=\"" << Number(r.y)
      << "\" width=\"" << Number(r.width) << "\" height=\"" << Number(r.height) << "\" "
      << look.data << "><title>" << HtmlLines(look.title) << "</title></rect>\n";
  // About 6.5 pixels a character at 11 pixels.
  constexpr double kCharWidth = 6.5;
  // A tile too small for a line keeps just its colour and tooltip. The limit also keeps the
  // subtraction below positive before the cast to an unsigned type: the narrowest labelled tile,
  // 40 wide, has room for (40 - 6) / 6.5, so 5 characters.
  if (r.width < 40 || r.height < 16 || look.label.empty()) return;
  const auto room = static_cast<std::size_t>((r.width - 6) / kCharWidth);
  out << "<text x=\"" << Number(r.x + 3) << "\" y=\"" << Number(r.y + 13) << "\">"
      << HtmlTextCut(LastComponent(look.label), room) << "</text>\n";
  // The second line's baseline is 26 below the top, so it needs a taller tile than the label
  // alone.
  if (r.height >= 30 && !look.size.empty()) {
    // A figure too long for the tile loses its unit first.
    std::string_view size = look.size;
    // GroupedDigits joins its groups with U+202F, not with the plain space looked for here, so
    // this cut never falls between the digit groups of a figure.
    const std::size_t unit = size.rfind(' ');
    if (HtmlTextCut(size, room).ends_with("…") && unit != std::string_view::npos) {
      size = size.substr(0, unit);
    }
    out << "<text x=\"" << Number(r.x + 3) << "\" y=\"" << Number(r.y + 26) << "\">"
        << HtmlTextCut(size, room) << "</text>\n";
  }
}

}  // namespace

// A `lang` other than "Russian" gives "en". The content policy lets the browser apply inline
// styles and load nothing else, so a script, image or font added to the page would not work until
// the policy allows it. Inline style must stay allowed: kStyle, the <style> of HtmlTable and its
// style attributes depend on it.
void BeginHtmlPage(std::ostream& out, std::string_view lang, std::string_view title) {
  out << "<!DOCTYPE html>\n<html lang=\"" << (lang == "Russian" ? "ru" : "en")
      << "\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
         "style-src 'unsafe-inline'\">\n<meta name=\"viewport\" content=\"width=device-width\">\n"
         "<title>"
      << HtmlText(title) << "</title>\n"
      << kStyle << "</head>\n<body>\n";
}

// Sections must be closed before this call; an HtmlTable writes its end tags in its destructor, so
// it has to be out of scope by then.
void EndHtmlPage(std::ostream& out) {
  out << "</body>\n</html>\n";
}

void WriteTreemap(std::ostream& out, const TreemapPicture& picture,
                  const std::vector<std::pair<std::string_view, std::string_view>>& kindNames) {
  const std::vector<TreemapTile> tiles =
      TreemapTiles(picture.weights, {0, 0, kTreemapWidth, kTreemapHeight}, picture.limits);
  // Returns before the first tag, so that no heading stands over an empty drawing.
  if (tiles.empty()) return;
  out << "<section class=\"picture\">\n<h2>" << HtmlText(picture.caption)
      << "</h2>\n<p class=\"note\">" << HtmlText(picture.note) << "</p>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"treemap\" viewBox=\"0 0 "
      << kTreemapWidth << ' ' << kTreemapHeight << "\" width=\"" << kTreemapWidth << "\" height=\""
      << kTreemapHeight << "\" role=\"img\" aria-label=\"" << HtmlText(picture.caption) << "\">\n";
  // Owns copies of the kinds drawn, as each TileLook is gone after its round. std::less<> lets the
  // legend look them up by string_view.
  std::set<std::string, std::less<>> kinds;
  for (const TreemapTile& tile : tiles) {
    // The gathered tile stands for several weights and has no item of its own, so `look` must not
    // be called with its item.
    TileLook look = tile.item == TreemapTile::kGathered
                        ? picture.gathered(tile.gathered, tile.weight)
                        : picture.look(tile.item);
    kinds.insert(std::string(look.kind));
    WriteTile(out, tile.rect, look);
  }
  out << "</svg>\n<ul class=\"legend\">\n";
  // The legend follows the order of `kindNames`, not that of the tiles. A kind that a tile has but
  // `kindNames` lacks is drawn without a legend entry.
  for (const auto& [kind, name] : kindNames) {
    if (kinds.count(kind) == 0) continue;
    out << "<li><span class=\"swatch " << kind << "\"></span>" << HtmlText(name) << "</li>\n";
  }
  out << "</ul>\n</section>\n";
}

}  // namespace pagetally::report
