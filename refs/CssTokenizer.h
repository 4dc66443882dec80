// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pagetally::refs {

// The tokens of CSS Syntax Level 3 that references are read from, and enough of the rest
// to tell them apart. Comments are no tokens: the tokenizer passes over them.
enum class CssTokenType {
  Whitespace,
  String,     // value: the text between the quotes, escapes resolved
  BadString,  // a string cut by a newline
  Url,        // value: the address of an unquoted url(...), escapes resolved
  BadUrl,
  Function,   // value: the name before "(", escapes resolved ("url" when quoted follows)
  AtKeyword,  // value: the name after "@"
  Ident,
  Hash,
  Number,  // numbers, percentages and dimensions alike
  Delim,   // value: the one character
  Colon,
  Semicolon,
  Comma,
  OpenParen,
  CloseParen,
  OpenBracket,
  CloseBracket,
  OpenBrace,
  CloseBrace,
  Cdo,  // "<!--"
  Cdc,  // "-->"
  End,
};

struct CssToken {
  CssTokenType type = CssTokenType::End;
  std::string value;
  std::size_t offset = 0;  // where the token starts in the text
  std::size_t end = 0;     // just past its last character
};

// Cuts CSS text into tokens one at a time. Bytes of 0x80 and above count as the non-ASCII
// characters they begin, so that text in any 8-bit or UTF-8 encoding tokenizes the same
// and names keep their bytes.
class CssTokenizer {
 public:
  explicit CssTokenizer(std::string_view text) : text_(text) {}

  // The next token; End, again and again, once the text is used up.
  CssToken Next();

 private:
  CssToken Consume();
  int Peek(std::size_t ahead = 0) const;
  bool StartsEscape(std::size_t ahead = 0) const;
  bool StartsIdent(std::size_t ahead = 0) const;
  bool StartsNumber(std::size_t ahead = 0) const;
  void SkipComments();
  std::string ConsumeEscape();
  std::string ConsumeName();
  CssToken ConsumeString(char quote);
  CssToken ConsumeNumeric();
  CssToken ConsumeIdentLike();
  CssToken ConsumeUrl();
  void ConsumeBadUrlRest();

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace pagetally::refs
