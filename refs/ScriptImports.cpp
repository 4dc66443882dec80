// SPDX-License-Identifier: MIT
#include "refs/ScriptImports.h"

namespace pagetally::refs {
namespace {

enum class Kind { Name, String, Punct, End };

struct Token {
  Kind kind = Kind::End;
  std::string_view text;  // the name, the string's contents, or the one character
  std::size_t offset = 0;
};

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '$' || static_cast<unsigned char>(c) >= 0x80;
}

// Just enough of JavaScript's lexical grammar to keep comments and strings apart from
// code. Template literals count as strings (what their ${...} parts hold is not read).
class Lexer {
 public:
  explicit Lexer(std::string_view text) : text_(text) {}

  Token Next() {
    for (;;) {
      while (at_ < text_.size() && IsSpace(text_[at_])) ++at_;
      if (at_ >= text_.size()) return {};
      if (text_.compare(at_, 2, "//") == 0) {
        const std::size_t end = text_.find('\n', at_);
        at_ = end == std::string_view::npos ? text_.size() : end;
        continue;
      }
      if (text_.compare(at_, 2, "/*") == 0) {
        const std::size_t end = text_.find("*/", at_ + 2);
        at_ = end == std::string_view::npos ? text_.size() : end + 2;
        continue;
      }
      break;
    }
    const char c = text_[at_];
    if (c == '"' || c == '\'' || c == '`') return String(c);
    if (IsNameChar(c)) {
      const std::size_t start = at_;
      while (at_ < text_.size() && IsNameChar(text_[at_])) ++at_;
      return {Kind::Name, text_.substr(start, at_ - start), start};
    }
    const std::size_t start = at_++;
    return {Kind::Punct, text_.substr(start, 1), start};
  }

 private:
  static bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  }

  Token String(char quote) {
    const std::size_t start = ++at_;
    while (at_ < text_.size() && text_[at_] != quote) {
      if (text_[at_] == '\\') ++at_;
      // An ordinary string cannot run past its line; a template can.
      if (quote != '`' && at_ < text_.size() && text_[at_] == '\n') break;
      ++at_;
    }
    const std::size_t end = std::min(at_, text_.size());
    if (at_ < text_.size()) ++at_;
    return {Kind::String, text_.substr(start, end - start), start - 1};
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

// What a browser takes for an address rather than a package name: a path from "/", "./"
// or "../", or an absolute URL (a scheme before the first "/").
bool IsAddress(std::string_view specifier) {
  if (specifier.starts_with("/") || specifier.starts_with("./") || specifier.starts_with("../")) {
    return true;
  }
  const std::size_t colon = specifier.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  for (std::size_t i = 0; i < colon; ++i) {
    const char c = specifier[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter && (i == 0 || !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))) {
      return false;
    }
  }
  return true;
}

}  // namespace

void ScriptImports(std::string_view script, const std::function<void(ScriptImport)>& found) {
  const auto take = [&found](const Token& token) {
    if (token.kind == Kind::String && IsAddress(token.text)) {
      found({std::string(token.text), token.offset});
    }
  };
  Lexer lexer(script);
  Token previous;
  bool awaitingFrom = false;  // inside import ... or export ..., before its "from"
  for (Token token = lexer.Next(); token.kind != Kind::End;
       previous = token, token = lexer.Next()) {
    // A name after "." is a property (x.import, import.meta), not the keyword.
    const bool member = previous.kind == Kind::Punct && previous.text == ".";
    if (token.kind == Kind::Name && !member && token.text == "import") {
      const Token next = lexer.Next();
      if (next.kind == Kind::String) {
        take(next);  // import "./side-effect.js"
      } else if (next.kind == Kind::Punct && next.text == "(") {
        const Token argument = lexer.Next();
        const Token close = lexer.Next();
        if (close.kind == Kind::Punct && (close.text == ")" || close.text == ",")) take(argument);
      } else if (!(next.kind == Kind::Punct && next.text == ".")) {
        awaitingFrom = true;
      }
      continue;
    }
    if (token.kind == Kind::Name && !member && token.text == "export") awaitingFrom = true;
    if (awaitingFrom && token.kind == Kind::Name && !member && token.text == "from") {
      take(lexer.Next());
      awaitingFrom = false;
      continue;
    }
    if (token.kind == Kind::Punct && token.text == ";") awaitingFrom = false;
  }
}

}  // namespace pagetally::refs
