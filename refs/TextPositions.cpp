// SPDX-License-Identifier: MIT
#include "refs/TextPositions.h"

#include <algorithm>

namespace pagetally::refs {

bool TextPositions::EndsLine(std::size_t at) const {
  const char c = text_[at];
  return c == '\n' || (c == '\r' && (at + 1 >= text_.size() || text_[at + 1] != '\n'));
}

bool TextPositions::TakesColumn(std::size_t at) const {
  // A character's first byte; the CR of a CR LF takes no column.
  const char c = text_[at];
  return c != '\n' && c != '\r' && (!utf8_ || (static_cast<unsigned char>(c) & 0xC0) != 0x80);
}

TextPosition TextPositions::At(std::size_t offset) {
  offset = std::min(offset, text_.size());
  if (offset < at_) {
    // Asked out of order (an SVG style's references come when it ends): counted back over
    // what lies between, so that going back costs what going forward again will.
    std::uint64_t ends = 0, columns = 0;
    for (std::size_t i = offset; i < at_; ++i) {
      if (EndsLine(i)) {
        ++ends;
      } else if (TakesColumn(i)) {
        ++columns;
      }
    }
    if (ends == 0) {
      position_.column -= columns;
    } else {
      position_.line -= ends;
      std::size_t start = offset;
      while (start > 0 && !EndsLine(start - 1)) --start;
      position_.column = 1;
      for (std::size_t i = start; i < offset; ++i) position_.column += TakesColumn(i) ? 1 : 0;
    }
    at_ = offset;
  }
  for (; at_ < offset; ++at_) {
    if (EndsLine(at_)) {
      ++position_.line;
      position_.column = 1;
    } else if (TakesColumn(at_)) {
      ++position_.column;
    }
  }
  return position_;
}

}  // namespace pagetally::refs
