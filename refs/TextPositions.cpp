// SPDX-License-Identifier: MIT
#include "refs/TextPositions.h"

#include <algorithm>

namespace pagetally::refs {

TextPosition TextPositions::At(std::size_t offset) {
  offset = std::min(offset, text_.size());
  if (offset < at_) {  // asked out of order: read again from the start
    at_ = 0;
    position_ = {};
  }
  for (; at_ < offset; ++at_) {
    const char c = text_[at_];
    if (c == '\n' || (c == '\r' && (at_ + 1 >= text_.size() || text_[at_ + 1] != '\n'))) {
      ++position_.line;
      position_.column = 1;
    } else if (c != '\r' && (!utf8_ || (static_cast<unsigned char>(c) & 0xC0) != 0x80)) {
      ++position_.column;  // a character's first byte; the CR of a CR LF takes no column
    }
  }
  return position_;
}

}  // namespace pagetally::refs
