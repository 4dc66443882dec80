// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace pagetally::scan {

// The number of carriage returns in [first, last): the line ends before a position, since a
// document line ends at each CR (the LF of a CR LF belongs to it) and never at a lone LF.
// Sixteen bytes a step, so that numbering the lines of a scan costs little beside the
// token search; random bytes hold a CR every 256 bytes on average.
std::uint64_t CountLineEnds(const char* first, const char* last);

}  // namespace pagetally::scan
