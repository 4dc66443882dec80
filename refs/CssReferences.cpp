// SPDX-License-Identifier: MIT
#include "refs/CssReferences.h"

#include "refs/CssTokenizer.h"
#include "scan/ReferenceScanner.h"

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

// Where the address of a url token or a string starts: past "url(" and its blanks, or
// past the opening quote.
std::size_t AddressStart(std::string_view css, const CssToken& token) {
  if (token.type == CssTokenType::String) return token.offset + 1;
  std::size_t at = css.find('(', token.offset);
  if (at == std::string_view::npos) return token.offset;
  ++at;
  while (at < css.size() && (css[at] == ' ' || css[at] == '\t' || css[at] == '\n' ||
                             css[at] == '\r' || css[at] == '\f')) {
    ++at;
  }
  return at;
}

}  // namespace

void CssReferences(std::string_view css, const std::function<void(CssReference)>& found) {
  // An address longer than a reference may be, which the tokenizer keeps cut, is none.
  const auto tell = [&found](CssReference reference) {
    if (reference.address.size() <= scan::kMaxReferenceLength) found(std::move(reference));
  };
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
        tell({std::move(token.value), addressRule, AddressStart(css, token), token.end});
        break;
      case CssTokenType::String:
        if (inUrlFunction) {
          tell({std::move(token.value), addressRule, AddressStart(css, token), token.end});
        } else if (afterImport) {
          tell({std::move(token.value), CssRule::Import, AddressStart(css, token), token.end});
        } else if (depth == imageSetDepth) {
          tell({std::move(token.value), CssRule::ImageSet, AddressStart(css, token), token.end});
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
}

}  // namespace pagetally::refs
