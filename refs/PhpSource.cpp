// SPDX-License-Identifier: MIT
#include "refs/PhpSource.h"

#include "refs/ReferenceRules.h"

namespace pagetally::refs {
namespace {

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

std::string_view IncludeRule(std::string_view word) {
  std::string lower(word);
  for (char& c : lower) c = Lower(c);
  if (lower == "include") return rule::kPhpInclude;
  if (lower == "include_once") return rule::kPhpIncludeOnce;
  if (lower == "require") return rule::kPhpRequire;
  if (lower == "require_once") return rule::kPhpRequireOnce;
  return {};
}

class CodeReader {
 public:
  CodeReader(std::string_view source, std::size_t at, const std::function<void(PhpInclude)>& found)
      : text_(source), at_(at), found_(found) {}

  // Reads the code from at_ up to its "?>" (or the file's end); returns where the page
  // goes on.
  std::size_t Run() {
    char previous = 0;  // the last character of code that was not blank
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '?' && Next(1) == '>') return at_ + 2;
      if (c == '\'' || c == '"' || c == '`') {
        String(c);
      } else if ((c == '/' && (Next(1) == '/' || Next(1) == '*')) || (c == '#' && Next(1) != '[')) {
        SkipBlanksAndComments();
      } else if (c == '<' && text_.compare(at_, 3, "<<<") == 0) {
        Heredoc();
      } else if (IsNameChar(c)) {
        const std::size_t start = at_;
        while (at_ < text_.size() && IsNameChar(text_[at_])) ++at_;
        // A method or property of that name ($db->include(), $x::require) is no statement.
        const bool member = previous == '>' || previous == ':' || previous == '$';
        const std::string_view rule = IncludeRule(text_.substr(start, at_ - start));
        if (!rule.empty() && !member) Include(rule);
      } else {
        ++at_;
      }
      if (at_ > 0 && !IsBlank(text_[at_ - 1])) previous = text_[at_ - 1];
    }
    return text_.size();
  }

 private:
  char Next(std::size_t ahead) const {
    return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0';
  }

  void SkipBlanks() {
    while (at_ < text_.size() && IsBlank(text_[at_])) ++at_;
  }

  // Blanks and comments; a line comment ends at its line's end or at "?>".
  void SkipBlanksAndComments() {
    for (;;) {
      SkipBlanks();
      if (at_ >= text_.size()) return;
      if ((text_[at_] == '/' && Next(1) == '/') || (text_[at_] == '#' && Next(1) != '[')) {
        while (at_ < text_.size() && text_[at_] != '\n' && !(text_[at_] == '?' && Next(1) == '>')) {
          ++at_;
        }
      } else if (text_[at_] == '/' && Next(1) == '*') {
        const std::size_t end = text_.find("*/", at_ + 2);
        at_ = end == std::string_view::npos ? text_.size() : end + 2;
      } else {
        return;
      }
    }
  }

  // A string from its opening quote; returns its text, and whether it is literal (a
  // double-quoted string with "$" in it is computed).
  std::string String(char quote, bool* literal = nullptr) {
    std::string value;
    bool plain = true;
    ++at_;
    while (at_ < text_.size() && text_[at_] != quote) {
      char c = text_[at_];
      if (c == '\\' && at_ + 1 < text_.size()) {
        const char escaped = text_[at_ + 1];
        if (escaped == quote || escaped == '\\' || (quote != '\'' && escaped == '$')) {
          c = escaped;
          ++at_;
        }
      } else if (c == '$' && quote != '\'') {
        plain = false;
      }
      value += c;
      ++at_;
    }
    if (at_ < text_.size()) ++at_;
    if (literal) *literal = plain && quote != '`';
    return value;
  }

  void Heredoc() {
    at_ += 3;
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
    if (at_ < text_.size() && (text_[at_] == '\'' || text_[at_] == '"')) ++at_;
    const std::size_t start = at_;
    while (at_ < text_.size() && IsNameChar(text_[at_])) ++at_;
    const std::string_view label = text_.substr(start, at_ - start);
    if (label.empty()) return;
    // It ends at a line that starts, blanks aside, with the label and goes on with no
    // character of a name.
    for (std::size_t line = text_.find('\n', at_); line != std::string_view::npos;
         line = text_.find('\n', line + 1)) {
      std::size_t i = line + 1;
      while (i < text_.size() && (text_[i] == ' ' || text_[i] == '\t')) ++i;
      if (text_.compare(i, label.size(), label) == 0 &&
          (i + label.size() >= text_.size() || !IsNameChar(text_[i + label.size()]))) {
        at_ = i + label.size();
        return;
      }
    }
    at_ = text_.size();
  }

  // After the keyword: an optional "(", a literal string, an optional ")", then the
  // statement's end.
  void Include(std::string_view rule) {
    const std::size_t resume = at_;
    SkipBlanks();
    const bool parenthesis = at_ < text_.size() && text_[at_] == '(';
    if (parenthesis) {
      ++at_;
      SkipBlanks();
    }
    if (at_ >= text_.size() || (text_[at_] != '\'' && text_[at_] != '"')) {
      at_ = resume;
      return;
    }
    const std::size_t offset = at_ + 1;
    bool literal = false;
    std::string path = String(text_[at_], &literal);
    SkipBlanksAndComments();
    if (parenthesis && at_ < text_.size() && text_[at_] == ')') {
      ++at_;
      SkipBlanksAndComments();
    }
    const bool ends =
        at_ >= text_.size() || text_[at_] == ';' || (text_[at_] == '?' && Next(1) == '>');
    if (literal && ends && !path.empty()) found_({std::move(path), rule, offset});
  }

  std::string_view text_;
  std::size_t at_;
  const std::function<void(PhpInclude)>& found_;
};

// Where code opens at `at` ("<?php" and a blank, "<?=", or "<?" and a blank), the length
// of its opening; 0 where it does not ("<?xml").
std::size_t CodeOpening(std::string_view text, std::size_t at) {
  if (text.compare(at, 3, "<?=") == 0) return 3;
  if (at + 5 <= text.size()) {
    std::string word(text.substr(at + 2, 3));
    for (char& c : word) c = Lower(c);
    if (word == "php" && (at + 5 == text.size() || IsBlank(text[at + 5]))) return 5;
  }
  if (at + 2 == text.size() || IsBlank(text[at + 2])) return 2;
  return 0;
}

}  // namespace

std::string PhpPage(std::string_view source, const std::function<void(PhpInclude)>& found) {
  std::string page(source);
  std::size_t at = 0;
  for (;;) {
    const std::size_t open = source.find("<?", at);
    if (open == std::string_view::npos) break;
    const std::size_t opening = CodeOpening(source, open);
    if (opening == 0) {
      at = open + 2;
      continue;
    }
    const std::size_t end = CodeReader(source, open + opening, found).Run();
    for (std::size_t i = open; i < end; ++i) page[i] = '\0';
    at = end;
  }
  return page;
}

}  // namespace pagetally::refs
