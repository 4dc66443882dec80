// SPDX-License-Identifier: MIT
#include "refs/CssReferences.h"

#include "refs/CssTokenizer.h"

namespace pagetally::refs {
namespace {

bool NameIs(const std::string& name, std::string_view lower) {
  if (name.size() != lower.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] + 32) : name[i];
    if (c != lower[i]) return false;
  }
  return true;
}

}  // namespace

std::vector<CssReference> CssReferences(std::string_view css) {
  std::vector<CssReference> found;
  CssTokenizer tokens(css);
  int depth = 0;               // open functions and parentheses
  int imageSetDepth = -1;      // the depth inside an image-set(...), -1 outside one
  bool afterImport = false;    // @import seen, its address not yet
  bool inUrlFunction = false;  // url( with a quoted address to come
  for (CssToken token = tokens.Next(); token.type != CssTokenType::End; token = tokens.Next()) {
    if (token.type == CssTokenType::Whitespace) continue;
    const CssRule addressRule = afterImport ? CssRule::Import : CssRule::Url;
    switch (token.type) {
      case CssTokenType::Url:
        found.push_back({std::move(token.value), addressRule, token.offset});
        break;
      case CssTokenType::String:
        if (inUrlFunction) {
          found.push_back({std::move(token.value), addressRule, token.offset});
        } else if (afterImport) {
          found.push_back({std::move(token.value), CssRule::Import, token.offset});
        } else if (depth == imageSetDepth) {
          found.push_back({std::move(token.value), CssRule::ImageSet, token.offset});
        }
        break;
      case CssTokenType::Function:
        ++depth;
        if (NameIs(token.value, "url")) {
          inUrlFunction = true;
          continue;  // the quoted address decides what follows @import
        }
        if (NameIs(token.value, "image-set") || NameIs(token.value, "-webkit-image-set")) {
          imageSetDepth = depth;
        }
        break;
      case CssTokenType::OpenParen:
        ++depth;
        break;
      case CssTokenType::CloseParen:
        if (depth == imageSetDepth) imageSetDepth = -1;
        if (depth > 0) --depth;
        break;
      default:
        break;
    }
    inUrlFunction = false;
    afterImport = token.type == CssTokenType::AtKeyword && NameIs(token.value, "import");
  }
  return found;
}

}  // namespace pagetally::refs
