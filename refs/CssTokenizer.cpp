// SPDX-License-Identifier: MIT
#include "refs/CssTokenizer.h"

#include "scan/ReferenceScanner.h"

namespace pagetally::refs {
namespace {

// A name longer than this is none that references depend on (url, import, image-set): it
// is kept cut, so that a hostile name costs no copy of itself.
constexpr std::size_t kLongestName = 64;
// An address longer than a reference may be is kept cut past that length, where the scan
// turns it away.
constexpr std::size_t kLongestValue = scan::kMaxReferenceLength;

// These tests take the int that Peek returns, so the -1 for the end of the text matches none of
// them and loops built on them stop there.
bool IsWhitespace(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
bool IsNewline(int c) {
  return c == '\n' || c == '\r' || c == '\f';
}
bool IsDigit(int c) {
  return c >= '0' && c <= '9';
}
bool IsHexDigit(int c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// The test for 0x80 and above relies on Peek giving bytes as 0 to 255; from a signed char they
// would come out negative and fail it.
bool IsIdentStart(int c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}
bool IsIdentChar(int c) {
  return IsIdentStart(c) || IsDigit(c) || c == '-';
}
// Characters that end an unquoted url(...) as bad: quotes, "(" and the non-printables.
bool IsBadInUrl(int c) {
  // The lower bound of zero keeps the end of the text (-1) out. Tab, newline, form feed and
  // carriage return are left out because ConsumeUrl deals with whitespace first.
  return c == '"' || c == '\'' || c == '(' || (c >= 0 && c <= 0x08) || c == 0x0B ||
         (c >= 0x0E && c <= 0x1F) || c == 0x7F;
}

void AppendCodePoint(std::string& out, unsigned long code) {
  // Zero, surrogates and values past Unicode become U+FFFD, as the syntax says.
  if (code == 0 || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) code = 0xFFFD;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    // Two bytes: 0xE9 gives 0xC3 (0xC0 with 3) and 0xA9 (0x80 with 0x29).
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

int CssTokenizer::Peek(std::size_t ahead) const {
  // Without the cast to unsigned char, a byte of 0xFF could become -1 and pass for the end of the
  // text.
  return at_ + ahead < text_.size() ? static_cast<unsigned char>(text_[at_ + ahead]) : -1;
}

bool CssTokenizer::StartsEscape(std::size_t ahead) const {
  return Peek(ahead) == '\\' && !IsNewline(Peek(ahead + 1)) && Peek(ahead + 1) != -1;
}

bool CssTokenizer::StartsIdent(std::size_t ahead) const {
  const int c = Peek(ahead);
  if (c == '-') {
    // A second "-" is enough, as in "--main-color"; a lone "-" starts no name.
    return IsIdentStart(Peek(ahead + 1)) || Peek(ahead + 1) == '-' || StartsEscape(ahead + 1);
  }
  return IsIdentStart(c) || StartsEscape(ahead);
}

bool CssTokenizer::StartsNumber(std::size_t ahead) const {
  int c = Peek(ahead);
  // The sign moves `ahead` along, so the test for "." below looks past it: "+.5" starts a number,
  // "+." does not.
  if (c == '+' || c == '-') c = Peek(++ahead);
  if (IsDigit(c)) return true;
  return c == '.' && IsDigit(Peek(ahead + 1));
}

void CssTokenizer::SkipComments() {
  while (Peek() == '/' && Peek(1) == '*') {
    const std::size_t end = text_.find("*/", at_ + 2);
    at_ = end == std::string_view::npos ? text_.size() : end + 2;
  }
}

// Expects to stand on a backslash that has a character after it; callers check that first.
std::string CssTokenizer::ConsumeEscape() {
  ++at_;  // the backslash
  std::string out;
  if (IsHexDigit(Peek())) {
    unsigned long code = 0;
    // Six digits at most, so the code stays within 0xFFFFFF and cannot overflow.
    for (int digits = 0; digits < 6 && IsHexDigit(Peek()); ++digits, ++at_) {
      const int c = Peek();
      code = code * 16 + static_cast<unsigned long>(IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    // One whitespace after the digits belongs to the escape, with CR LF counting as one: "\26 B"
    // gives "&B".
    if (Peek() == '\r' && Peek(1) == '\n') {
      at_ += 2;
    } else if (IsWhitespace(Peek())) {
      ++at_;
    }
    AppendCodePoint(out, code);
  } else if (Peek() == -1) {
    AppendCodePoint(out, 0xFFFD);
  } else {
    // Of a multi-byte character only the first byte is taken here; the callers' loops add the
    // others as ordinary bytes.
    out += text_[at_++];
  }
  return out;
}

std::string CssTokenizer::ConsumeName() {
  std::string name;
  for (;;) {
    if (IsIdentChar(Peek())) {
      // The name stops growing once it is longer than the limit, but the position moves on, so the
      // token still ends where the whole name does.
      if (name.size() <= kLongestName) name += text_[at_];
      ++at_;
    } else if (StartsEscape()) {
      const std::string escaped = ConsumeEscape();
      if (name.size() <= kLongestName) name += escaped;
    } else {
      return name;
    }
  }
}

CssToken CssTokenizer::ConsumeString(char quote) {
  ++at_;  // the opening quote
  CssToken token{CssTokenType::String, {}};
  for (;;) {
    const int c = Peek();
    // A string still open at the end of the text counts as a String with what it holds so far.
    if (c == -1) return token;
    if (c == quote) {
      ++at_;
      return token;
    }
    if (IsNewline(c)) return {CssTokenType::BadString, {}};  // the newline stays
    if (c == '\\') {
      if (Peek(1) == -1) {
        ++at_;
      } else if (IsNewline(Peek(1))) {
        // The backslash and the newline both go and add nothing to the value; CR LF makes that
        // three bytes.
        at_ += (Peek(1) == '\r' && Peek(2) == '\n') ? 3 : 2;  // a continued line
      } else {
        const std::string escaped = ConsumeEscape();
        if (token.value.size() <= kLongestValue) token.value += escaped;
      }
      continue;
    }
    // With "<=" a cut value ends up longer than the limit, which is how CssReferences knows to
    // drop it. With "<" it would stop exactly at the limit and pass for a whole address.
    if (token.value.size() <= kLongestValue) token.value += text_[at_];
    ++at_;
  }
}

CssToken CssTokenizer::ConsumeNumeric() {
  if (Peek() == '+' || Peek() == '-') ++at_;
  while (IsDigit(Peek())) ++at_;
  // A "." without a digit after it is left for the next token.
  if (Peek() == '.' && IsDigit(Peek(1))) {
    at_ += 1;
    while (IsDigit(Peek())) ++at_;
  }
  // An "e" counts as an exponent only with digits to follow: "1e3" is all number, while in "1em"
  // the "em" is taken as the unit below.
  if ((Peek() == 'e' || Peek() == 'E') &&
      (IsDigit(Peek(1)) || ((Peek(1) == '+' || Peek(1) == '-') && IsDigit(Peek(2))))) {
    at_ += 2;
    while (IsDigit(Peek())) ++at_;
  }
  if (StartsIdent()) {
    ConsumeName();
  } else if (Peek() == '%') {
    ++at_;
  }
  return {CssTokenType::Number, {}};
}

CssToken CssTokenizer::ConsumeIdentLike() {
  std::string name = ConsumeName();
  // Escapes are resolved by now, so "\75rl(" is a url too.
  if (EqualsIgnoringAsciiCase(name, "url") && Peek() == '(') {
    ++at_;
    while (IsWhitespace(Peek()) && IsWhitespace(Peek(1))) ++at_;
    const int next = IsWhitespace(Peek()) ? Peek(1) : Peek();
    if (next == '"' || next == '\'') return {CssTokenType::Function, std::move(name)};
    return ConsumeUrl();
  }
  if (Peek() == '(') {
    ++at_;
    return {CssTokenType::Function, std::move(name)};
  }
  return {CssTokenType::Ident, std::move(name)};
}

CssToken CssTokenizer::ConsumeUrl() {
  CssToken token{CssTokenType::Url, {}};
  while (IsWhitespace(Peek())) ++at_;
  for (;;) {
    const int c = Peek();
    if (c == -1) return token;
    if (c == ')') {
      ++at_;
      return token;
    }
    if (IsWhitespace(c)) {
      while (IsWhitespace(Peek())) ++at_;
      // Blanks may only trail the address; the loop's top then handles ")" or the end. Anything
      // else, as in "url(a b.png)", makes the url bad.
      if (Peek() == ')' || Peek() == -1) continue;
      ConsumeBadUrlRest();
      return {CssTokenType::BadUrl, {}};
    }
    if (IsBadInUrl(c)) {
      ConsumeBadUrlRest();
      return {CssTokenType::BadUrl, {}};
    }
    if (c == '\\') {
      if (!StartsEscape()) {
        ConsumeBadUrlRest();
        return {CssTokenType::BadUrl, {}};
      }
      const std::string escaped = ConsumeEscape();
      if (token.value.size() <= kLongestValue) token.value += escaped;
      continue;
    }
    if (token.value.size() <= kLongestValue) token.value += text_[at_];
    ++at_;
  }
}

void CssTokenizer::ConsumeBadUrlRest() {
  for (;;) {
    const int c = Peek();
    if (c == -1) return;
    if (c == ')') {
      ++at_;
      return;
    }
    // An escaped ")" does not end the bad url, so it is passed over as a whole.
    if (StartsEscape()) {
      ConsumeEscape();
    } else {
      ++at_;
    }
  }
}

CssToken CssTokenizer::Next() {
  SkipComments();
  const std::size_t start = at_;
  CssToken token = Consume();
  // Consume leaves both positions at zero; they are set here for every kind of token.
  token.offset = start;
  token.end = at_;
  return token;
}

CssToken CssTokenizer::Consume() {
  const int c = Peek();
  if (c == -1) return {};
  if (IsWhitespace(c)) {
    while (IsWhitespace(Peek())) ++at_;
    return {CssTokenType::Whitespace, {}};
  }
  if (c == '"' || c == '\'') return ConsumeString(static_cast<char>(c));
  if (IsDigit(c) || ((c == '+' || c == '.') && StartsNumber())) return ConsumeNumeric();
  if (c == '-') {
    if (StartsNumber()) return ConsumeNumeric();
    // Must come before StartsIdent, which accepts "--" and would read "-->" as a name.
    if (Peek(1) == '-' && Peek(2) == '>') {
      at_ += 3;
      return {CssTokenType::Cdc, {}};
    }
    if (StartsIdent()) return ConsumeIdentLike();
  }
  if (IsIdentStart(c) || StartsEscape()) return ConsumeIdentLike();
  if (c == '#' && (IsIdentChar(Peek(1)) || StartsEscape(1))) {
    ++at_;
    return {CssTokenType::Hash, ConsumeName()};
  }
  if (c == '@' && StartsIdent(1)) {
    ++at_;
    return {CssTokenType::AtKeyword, ConsumeName()};
  }
  if (c == '<' && text_.substr(at_, 4) == "<!--") {
    at_ += 4;
    return {CssTokenType::Cdo, {}};
  }
  // Stepping forward before the switch lets even an unknown character, such as a lone "#" or "-",
  // use up text, so a caller's loop reaches End.
  ++at_;
  switch (c) {
    case '(':
      return {CssTokenType::OpenParen, {}};
    case ')':
      return {CssTokenType::CloseParen, {}};
    case '[':
      return {CssTokenType::OpenBracket, {}};
    case ']':
      return {CssTokenType::CloseBracket, {}};
    case '{':
      return {CssTokenType::OpenBrace, {}};
    case '}':
      return {CssTokenType::CloseBrace, {}};
    case ',':
      return {CssTokenType::Comma, {}};
    case ':':
      return {CssTokenType::Colon, {}};
    case ';':
      return {CssTokenType::Semicolon, {}};
    default:
      return {CssTokenType::Delim, std::string(1, static_cast<char>(c))};
  }
}

}  // namespace pagetally::refs
