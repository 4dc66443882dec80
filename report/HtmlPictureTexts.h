// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "report/HtmlPage.h"
#include "report/ResourceType.h"
#include "report/TextWords.h"

namespace pagetally::report {

// The texts that the HTML page's pictures and legends share, in the report's language.

using KindNames = std::vector<std::pair<std::string_view, std::string_view>>;

// "1 234 bytes"
std::string Bytes(std::uint64_t n, const HtmlWords& words);
std::string_view TypeName(ResourceType type, const HtmlWords& words);
// Every type as the legend names it.
KindNames TypeLegend(const HtmlWords& words);
// The legend's name of the gathered tile: "small files", or with `pages` "small pages".
std::string_view GatheredName(const HtmlWords& words, bool pages);
// The gathered tile of `count` weights: "N small files" (or pages) and their bytes.
TileLook GatheredLook(std::size_t count, std::uint64_t weight, const HtmlWords& words,
                      bool pages = false);

}  // namespace pagetally::report
