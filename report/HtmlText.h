// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pagetally::report {

// Names from documents and disks as text of an HTML page: odd bytes and control
// characters shown as "\xHH" (VisibleText), and & < > " ' as character references, so that
// the result is safe both between tags and inside a quoted attribute value.
std::string HtmlText(std::string_view bytes);

// HtmlText of the first `points` characters of the visible text of `bytes`, with "…" in
// place of the rest when it is longer; empty when `points` is 0.
std::string HtmlTextCut(std::string_view bytes, std::size_t points);

// The digits of `n` in groups of three, joined by a narrow no-break space: "1 234 567".
std::string GroupedDigits(std::uint64_t n);

}  // namespace pagetally::report
