// SPDX-License-Identifier: MIT
// The HTML report's two pieces that take arbitrary input, checked against properties of
// their own:
//   - HtmlText and HtmlTextCut give well-formed UTF-8 with no markup character (< > " '),
//     no "&" that does not start one of the references they write, and no control
//     character; the cut keeps at most the characters asked for;
//   - SquarifiedLayout gives each weight a rectangle inside the area, of an area in
//     proportion to its weight, and the rectangles fill the area.
//
// Input: a byte that chooses the cut, then the text; the same bytes, two at a time, are
// the weights.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "report/ByteText.h"
#include "report/HtmlText.h"
#include "report/Treemap.h"

namespace {

using namespace pagetally::report;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "report html: %s\n", what);
  std::abort();
}

void CheckSafe(std::string_view html) {
  if (!IsUtf8(html)) Fail("not UTF-8");
  static constexpr std::string_view kReferences[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&#39;"};
  for (std::size_t i = 0; i < html.size(); ++i) {
    const auto c = static_cast<unsigned char>(html[i]);
    if (c == '<' || c == '>' || c == '"' || c == '\'') Fail("a markup character");
    if (c < 0x20 || c == 0x7F) Fail("a control character");
    if (c != '&') continue;
    bool known = false;
    for (const std::string_view reference : kReferences) {
      known = known || html.substr(i, reference.size()) == reference;
    }
    if (!known) Fail("an & that starts no reference");
  }
}

// The characters that a reader sees: a reference counts as one.
std::size_t Characters(std::string_view html) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < html.size(); ++i) {
    const auto c = static_cast<unsigned char>(html[i]);
    if (c == '&') i = html.find(';', i);
    count += (c & 0xC0) != 0x80 ? 1 : 0;
  }
  return count;
}

void CheckLayout(const std::vector<std::uint64_t>& weights) {
  const TreemapRect area{0, 0, 1000, 560};
  const std::vector<TreemapRect> rects = SquarifiedLayout(weights, area);
  if (rects.size() != weights.size()) Fail("a rectangle per weight");
  double total = 0;
  for (const std::uint64_t w : weights) total += static_cast<double>(w);
  double covered = 0;
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const TreemapRect& r = rects[i];
    const double a = r.width * r.height;
    if (!(r.width >= 0 && r.height >= 0)) Fail("a negative side");
    if (total > 0 && std::fabs(a - static_cast<double>(weights[i]) / total * 560000) > 1e-3) {
      Fail("an area out of proportion");
    }
    if (weights[i] == 0) continue;
    if (r.x < -1e-6 || r.y < -1e-6 || r.x + r.width > 1000 + 1e-6 || r.y + r.height > 560 + 1e-6) {
      Fail("a rectangle outside the area");
    }
    covered += a;
  }
  if (total > 0 && std::fabs(covered - 560000) > 1e-3) Fail("the area is not filled");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t points = data[0] % 24;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  CheckSafe(HtmlText(text));
  const std::string cut = HtmlTextCut(text, points);
  CheckSafe(cut);
  if (Characters(cut) > points) Fail("the cut is too long");
  std::vector<std::uint64_t> weights;
  for (std::size_t i = 1; i + 1 < size; i += 2) {
    weights.push_back(std::uint64_t{data[i]} << (data[i + 1] % 40));
  }
  CheckLayout(weights);
  return 0;
}
