// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace pagetally::report {

// `bytes` as a code span that a table cell can hold: odd bytes and control characters as
// "\xHH", the pipe escaped, a fence longer than any run of backticks inside, a blank
// inside the fence where the text starts or ends with a backtick or a blank. "(empty)"
// for no bytes.
std::string MarkdownCode(std::string_view bytes);

}  // namespace pagetally::report
