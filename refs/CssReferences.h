// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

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
  std::size_t offset = 0;  // where the address starts in the text, past "url(" or a quote
  std::size_t end = 0;     // just past the token that holds it, in the text
};

// Calls `found` with each address that `css` names, in the order they stand. Comments are
// not read; a string is an address only where @import or image-set(...) makes it one.
void CssReferences(std::string_view css, const std::function<void(CssReference)>& found);

}  // namespace pagetally::refs
