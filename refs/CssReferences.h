// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pagetally::refs {

// How a stylesheet names a file.
enum class CssRule {
  Url,       // url(...), quoted or not: backgrounds, fonts, cursors, ...
  Import,    // @import "..." or @import url(...)
  ImageSet,  // a string candidate of image-set(...)
};

struct CssReference {
  std::string address;  // as written, escapes resolved
  CssRule rule;
  std::size_t offset = 0;  // where its token starts in the text
};

// The addresses that `css` names, in the order they stand. Comments are not read; a
// string is an address only where @import or image-set(...) makes it one.
std::vector<CssReference> CssReferences(std::string_view css);

}  // namespace pagetally::refs
