// SPDX-License-Identifier: MIT
// The readers of today's reference forms on hostile bytes, checked against properties of
// their own rather than a second copy of their rules:
//   - the CSS tokenizer ends, each token starting after the one before, within the text;
//   - every reference found in a page, a stylesheet or a script stands within the bytes,
//     a script's specifier exactly at its offset (its lexer resolves no escapes);
//   - every reference of a page comes in the order it stands, and a page's positions
//     grow with them, but for an SVG <style>'s, which come when it ends;
//   - srcset candidates are blank-free pieces of the value; a local address never rises
//     above the site root and keeps no "/" inside a segment unless an escape made one.
//
// Input: a byte that chooses the reader, then the text. A page is read as HTML, or as an
// SVG file that a page loads as a document when the byte's fifth is odd.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "refs/CssTokenizer.h"
#include "refs/HtmlReferences.h"
#include "refs/PageAddress.h"
#include "refs/ReferenceRules.h"
#include "refs/ScriptImports.h"

namespace {

using namespace pagetally::refs;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "extended references: %s\n", what);
  std::abort();
}

void CheckTokens(std::string_view text) {
  CssTokenizer tokenizer(text);
  std::size_t previous = 0;
  bool first = true;
  for (std::size_t count = 0;; ++count) {
    const CssToken token = tokenizer.Next();
    if (token.type == CssTokenType::End) break;
    if (token.offset >= text.size()) Fail("a token starts past the text");
    if (!first && token.offset <= previous) Fail("a token does not start after the last one");
    if (count > text.size()) Fail("more tokens than bytes");
    previous = token.offset;
    first = false;
  }
}

// Checks each reference as it comes; a page's come in the order they stand.
RuleReferenceSink CheckWithin(std::string_view text, bool ordered) {
  return [text, ordered, last = std::size_t{0}](RuleReference reference) mutable {
    if (reference.offset > text.size()) Fail("a reference stands past the text");
    if (reference.rule.empty()) Fail("a reference without its rule");
    const bool style = reference.rule == rule::kStyleBlock || reference.rule == rule::kCssImport;
    if (ordered && !style && reference.offset < last) {
      Fail("a reference before the one told before it");
    }
    if (!style) last = reference.offset;
  };
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 5) {
    case 0:
      if (data[0] / 5 % 2 == 0) {
        HtmlReferences(text, CheckWithin(text, true));
      } else {
        SvgDocumentReferences(text, CheckWithin(text, true));
      }
      break;
    case 1:
      CheckTokens(text);
      StylesheetReferences(text, CheckWithin(text, true));
      break;
    case 2:
      ScriptImports(text, [text](ScriptImport import) {
        if (text.substr(import.offset + 1, import.specifier.size()) != import.specifier) {
          Fail("a specifier is not where its offset says");
        }
      });
      break;
    case 3:
      for (const std::string_view address : SrcsetAddresses(text)) {
        if (address.empty()) Fail("an empty candidate");
        if (text.find(address) == std::string_view::npos) Fail("a candidate not in the value");
        for (const char c : address) {
          if (IsBlank(c)) Fail("a blank inside a candidate");
        }
      }
      break;
    default: {
      const AddressBase base{false, {"a", "b"}, {}};
      const PageAddress address = ResolveAddress(text, base);
      if (address.kind != PageAddress::Kind::Local) break;
      if (address.path.empty()) Fail("a local address without a name");
      const bool escaped = text.find('%') != std::string_view::npos;
      for (const std::string& segment : address.path) {
        if (!escaped && segment.find_first_of("/\\?#") != std::string::npos) {
          Fail("a segment holding a separator, a query or a fragment");
        }
        if (segment == "." || segment == "..") Fail("a dot segment left in the path");
      }
      const std::string relative = RelativePath(address.path, base.folder);
      std::size_t ups = 0;
      for (std::size_t at = 0; relative.compare(at, 3, "../") == 0; at += 3) ++ups;
      if (ups > base.folder.size()) Fail("a relative path above the site root");
      break;
    }
  }
  return 0;
}
