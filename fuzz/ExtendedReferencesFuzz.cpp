// SPDX-License-Identifier: MIT
// The readers of today's reference forms on hostile bytes, checked against properties of
// their own rather than a second copy of their rules:
//   - the CSS tokenizer ends, each token starting after the one before, within the text;
//   - every reference found in a page, a stylesheet or a script stands within the bytes,
//     a script's specifier exactly at its offset (its lexer resolves no escapes);
//   - srcset candidates are blank-free pieces of the value; a local address keeps no
//     query or fragment and, without %-escapes, is a piece of what was given.
//
// Input: a byte that chooses the reader, then the text.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "refs/CssTokenizer.h"
#include "refs/HtmlReferences.h"
#include "refs/LocalAddress.h"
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

void CheckWithin(const std::vector<RuleReference>& found, std::string_view text) {
  for (const RuleReference& reference : found) {
    if (reference.offset > text.size()) Fail("a reference stands past the text");
    if (reference.rule.empty()) Fail("a reference without its rule");
  }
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
      CheckWithin(HtmlReferences(text), text);
      break;
    case 1:
      CheckTokens(text);
      CheckWithin(StylesheetReferences(text), text);
      break;
    case 2:
      for (const ScriptImport& import : ScriptImports(text)) {
        if (text.substr(import.offset + 1, import.specifier.size()) != import.specifier) {
          Fail("a specifier is not where its offset says");
        }
      }
      break;
    case 3:
      for (const std::string& address : SrcsetAddresses(text)) {
        if (address.empty()) Fail("an empty candidate");
        if (text.find(address) == std::string_view::npos) Fail("a candidate not in the value");
        for (const char c : address) {
          if (IsBlank(c)) Fail("a blank inside a candidate");
        }
      }
      break;
    default:
      if (const auto local = LocalAddress(text)) {
        if (local->empty()) Fail("an empty local address");
        if (local->find_first_of("?#") != std::string::npos &&
            text.find('%') == std::string_view::npos) {
          Fail("a query or fragment kept");
        }
        if (text.find('%') == std::string_view::npos &&
            text.find(*local) == std::string_view::npos) {
          Fail("a local address that is no piece of the address");
        }
      }
      break;
  }
  return 0;
}
