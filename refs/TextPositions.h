// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pagetally::refs {

// Lines and columns as an editor shows them: a line ends at LF, at CR LF and at a lone CR;
// a column counts characters from 1, UTF-8 characters in a page that is UTF-8 throughout
// and bytes in any other (whose 8-bit code pages take a byte a character).
struct TextPosition {
  std::uint64_t line = 1;
  std::uint64_t column = 1;
};

// Positions of offsets, each found by reading on from the last (or back to it, when asked
// out of order), so that offsets asked in increasing order cost one pass over the file.
class TextPositions {
 public:
  TextPositions(std::string_view text, bool utf8) : text_(text), utf8_(utf8) {}
  TextPosition At(std::size_t offset);

 private:
  bool EndsLine(std::size_t at) const;
  bool TakesColumn(std::size_t at) const;

  std::string_view text_;
  bool utf8_;
  std::size_t at_ = 0;
  TextPosition position_;
};

}  // namespace pagetally::refs
