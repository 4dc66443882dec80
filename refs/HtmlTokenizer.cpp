// SPDX-License-Identifier: MIT
#include "refs/HtmlTokenizer.h"

#include <algorithm>
#include <cstring>

#include "refs/HtmlCharacterReferences.h"

namespace pagetally::refs {
namespace {

// The tokenizer's blanks, with CR, which the input stream turns into LF before it.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}
bool IsAlpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}
bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view lower) {
  if (text.size() - at < lower.size()) return false;
  for (std::size_t i = 0; i < lower.size(); ++i) {
    if (Lower(text[at + i]) != lower[i]) return false;
  }
  return true;
}

constexpr std::size_t kLongestAttributeName = 64;          // longer names are none that is wanted
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // what a NUL in a name becomes
// Decoded text is handed on in pieces of about this size, so that a long text costs no
// copy of itself (a NUL decodes to three bytes).
constexpr std::size_t kTextPiece = std::size_t{1} << 16;

}  // namespace

void HtmlTokenizer::Run() {
  while (at_ < page_.size()) {
    const void* open = std::memchr(page_.data() + at_, '<', page_.size() - at_);
    const std::size_t markup =
        open ? static_cast<std::size_t>(static_cast<const char*>(open) - page_.data())
             : page_.size();
    if (markup > at_ && handler_.WantsText()) DataText(at_, markup);
    if (!open) return;
    at_ = markup;
    Markup();
  }
}

void HtmlTokenizer::DataText(std::size_t from, std::size_t to) {
  const std::string_view text = page_.substr(from, to - from);
  if (text.find_first_of(std::string_view("&\0", 2)) == std::string_view::npos) {
    return handler_.OnText(text, from, true);
  }
  text_.clear();
  std::size_t start = from;  // where text_ starts in the page
  for (std::size_t i = from; i < to;) {
    if (text_.size() >= kTextPiece) {
      handler_.OnText(text_, start, false);
      if (!handler_.WantsText()) return;
      text_.clear();
      start = i;
    }
    if (page_[i] == '&') {
      // A reference ends before the "<" that ends the text: neither a letter, digit nor ";".
      i += DecodeCharacterReference(page_, i, text_, false);
    } else if (page_[i] == '\0') {
      text_.append(kReplacement);  // as foreign content takes it
      ++i;
    } else {
      const std::size_t special = std::min(page_.find_first_of(std::string_view("&\0", 2), i), to);
      const std::size_t run = std::min(special - i, kTextPiece);
      text_.append(page_.substr(i, run));
      i += run;
    }
  }
  if (!text_.empty()) handler_.OnText(text_, start, false);
}

void HtmlTokenizer::Markup() {
  const std::size_t next = at_ + 1;
  if (next >= page_.size()) {
    if (handler_.WantsText()) handler_.OnText(page_.substr(at_), at_, true);
    at_ = page_.size();
    return;
  }
  const char c = page_[next];
  if (IsAlpha(c)) return Tag(next, false);
  if (c == '/') {
    if (next + 1 >= page_.size()) {
      if (handler_.WantsText()) handler_.OnText(page_.substr(at_), at_, true);
      at_ = page_.size();
    } else if (IsAlpha(page_[next + 1])) {
      Tag(next + 1, true);
    } else if (page_[next + 1] == '>') {
      at_ = next + 2;  // "</>" is nothing at all
    } else {
      at_ = next + 1;
      SkipPast('>');
    }
    return;
  }
  if (c == '!') {
    if (page_.compare(next + 1, 2, "--") == 0) {
      at_ = next + 3;
      return Comment();
    }
    if (StartsWithNoCase(page_, next + 1, "doctype")) {
      at_ = next + 8;  // a DOCTYPE ends at its first ">", quoted or not
      return SkipPast('>');
    }
    if (page_.compare(next + 1, 7, "[CDATA[") == 0 && handler_.InForeignContent()) {
      const std::size_t start = next + 8;
      const std::size_t end = page_.find("]]>", start);
      const std::size_t stop = end == std::string_view::npos ? page_.size() : end;
      if (stop > start && handler_.WantsText()) {
        handler_.OnText(page_.substr(start, stop - start), start, true);
      }
      at_ = end == std::string_view::npos ? page_.size() : end + 3;
      return;
    }
    at_ = next + 1;
    return SkipPast('>');  // a bogus comment: "<!img src=x>", "<![CDATA[" in HTML
  }
  if (c == '?') {
    at_ = next;
    const std::size_t end = page_.find('>', next);
    handler_.OnProcessingInstruction(
        page_.substr(next + 1, (end == std::string_view::npos ? page_.size() : end) - next - 1),
        next + 1);
    return SkipPast('>');  // "<?xml ...>", and any "<?" in a page a browser sees
  }
  if (handler_.WantsText()) handler_.OnText(page_.substr(at_, 1), at_, true);
  at_ = next;  // a "<" that opens nothing is text
}

void HtmlTokenizer::SkipPast(char c) {
  const std::size_t end = page_.find(c, at_);
  at_ = end == std::string_view::npos ? page_.size() : end + 1;
}

void HtmlTokenizer::Comment() {
  // "<!-->" and "<!--->" end at once; otherwise the first "-->" or "--!>" ends it. Every
  // other path through the comment states ("<!--<!-->", "--->", "--!-->") ends there too.
  if (page_.compare(at_, 1, ">") == 0) {
    at_ += 1;
    return;
  }
  if (page_.compare(at_, 2, "->") == 0) {
    at_ += 2;
    return;
  }
  std::size_t from = at_;
  for (;;) {
    const std::size_t dashes = page_.find("--", from);
    if (dashes == std::string_view::npos) {
      at_ = page_.size();
      return;
    }
    if (page_.compare(dashes + 2, 1, ">") == 0) {
      at_ = dashes + 3;
      return;
    }
    if (page_.compare(dashes + 2, 2, "!>") == 0) {
      at_ = dashes + 4;
      return;
    }
    from = dashes + 1;
  }
}

void HtmlTokenizer::Tag(std::size_t nameStart, bool end) {
  std::string name;
  std::size_t i = nameStart;
  for (; i < page_.size(); ++i) {
    const char c = page_[i];
    if (IsBlank(c) || c == '/' || c == '>') break;
    if (name.size() < kLongestTagName) {
      if (c == '\0') {
        name.append(kReplacement);
      } else {
        name += Lower(c);
      }
    }
  }
  at_ = i;
  if (!end) handler_.OnStartTag(name);
  bool selfClosing = false;
  if (!Attributes(end, selfClosing)) {
    if (!end) handler_.Abandon();
    at_ = page_.size();
    return;
  }
  if (end) return handler_.OnEndTag(name);
  tagName_ = std::move(name);
  Text(handler_.OnStartTagEnd(selfClosing));
}

bool HtmlTokenizer::Attributes(bool end, bool& selfClosing) {
  const std::size_t size = page_.size();
  enum class State { BeforeName, AfterName, SelfClosing };
  State state = State::BeforeName;
  // An attribute without a value has an empty one, told once its name is followed by
  // anything but "=".
  const auto valueless = [&] {
    if (state == State::AfterName && !end && handler_.WantsAttribute(attributeName_)) {
      handler_.OnAttribute(attributeName_, "", at_, true);
    }
  };
  for (;;) {
    if (at_ >= size) return false;
    const char c = page_[at_];
    if (state == State::SelfClosing) {
      if (c == '>') {
        selfClosing = true;
        ++at_;
        return true;
      }
      state = State::BeforeName;  // reconsumed
      continue;
    }
    if (IsBlank(c)) {
      ++at_;
      continue;
    }
    if (state == State::AfterName && c == '=') {
      // A value for the attribute named last.
      ++at_;
      while (at_ < size && IsBlank(page_[at_])) ++at_;
      if (at_ >= size) return false;
      const bool wanted = !end && handler_.WantsAttribute(attributeName_);
      if (page_[at_] == '>') {  // "name=>": no value
        if (wanted) handler_.OnAttribute(attributeName_, "", at_, true);
        ++at_;
        return true;
      }
      bool exact = true;
      const std::size_t valueStart = page_[at_] == '"' || page_[at_] == '\'' ? at_ + 1 : at_;
      const std::size_t after = AttributeValue(wanted, value_, exact);
      if (after == std::string_view::npos) return false;
      if (wanted && value_.size() <= longestValue_) {
        handler_.OnAttribute(attributeName_, value_, valueStart, exact);
      }
      at_ = after;
      state = State::BeforeName;
      continue;
    }
    if (c == '/') {
      valueless();
      state = State::SelfClosing;
      ++at_;
      continue;
    }
    if (c == '>') {
      valueless();
      ++at_;
      return true;
    }
    valueless();  // a new attribute begins
    attributeName_.clear();
    std::size_t i = at_;
    // An "=" may start a name; after that it ends one.
    if (page_[i] == '=') {
      attributeName_ += '=';
      ++i;
    }
    for (; i < size; ++i) {
      const char n = page_[i];
      if (IsBlank(n) || n == '/' || n == '>' || n == '=') break;
      if (attributeName_.size() < kLongestAttributeName + 1) {
        if (n == '\0') {
          attributeName_.append(kReplacement);
        } else {
          attributeName_ += Lower(n);
        }
      }
    }
    at_ = i;
    state = State::AfterName;
  }
}

std::size_t HtmlTokenizer::AttributeValue(bool wanted, std::string& value, bool& exact) {
  const std::size_t size = page_.size();
  value.clear();
  const char quote = page_[at_];
  const bool quoted = quote == '"' || quote == '\'';
  std::size_t i = quoted ? at_ + 1 : at_;
  const auto ends = [&](char c) { return quoted ? c == quote : IsBlank(c) || c == '>'; };
  if (!wanted) {
    // Nothing to decode: a character reference never holds what ends a value.
    if (quoted) {
      const void* close = std::memchr(page_.data() + i, quote, size - i);
      i = close ? static_cast<std::size_t>(static_cast<const char*>(close) - page_.data()) : size;
    } else {
      while (i < size && !ends(page_[i])) ++i;
    }
  } else {
    while (i < size && !ends(page_[i])) {
      const char c = page_[i];
      if (value.size() > longestValue_) {
        ++i;
        continue;
      }
      if (c == '&') {
        const std::size_t before = value.size();
        const std::size_t used = DecodeCharacterReference(page_, i, value);
        if (std::string_view(value).substr(before) != page_.substr(i, used)) exact = false;
        i += used;
      } else if (c == '\r') {
        value += '\n';  // CR LF and a lone CR are one LF
        exact = false;
        i += i + 1 < size && page_[i + 1] == '\n' ? 2 : 1;
      } else if (c == '\0') {
        value.append(kReplacement);
        exact = false;
        ++i;
      } else {
        // A run of characters that stand for themselves, at once.
        std::size_t run = i + 1;
        while (run < size && !ends(page_[run]) && page_[run] != '&' && page_[run] != '\r' &&
               page_[run] != '\0') {
          ++run;
        }
        // Past the limit one character more is enough: such a value is not told.
        const std::size_t room = longestValue_ - value.size();
        value.append(page_.substr(i, run - i <= room ? run - i : room + 1));
        i = run;
      }
    }
  }
  if (i >= size) return std::string_view::npos;
  if (!quoted) return i;  // the blank or ">" is read by the attribute states
  // After a quoted value: a blank, "/" or ">" follows, or the next attribute at once.
  return i + 1;
}

bool HtmlTokenizer::AppropriateEndTag(std::size_t at) const {
  if (page_.compare(at, 2, "</") != 0 || !StartsWithNoCase(page_, at + 2, tagName_)) return false;
  const std::size_t after = at + 2 + tagName_.size();
  return after < page_.size() &&
         (IsBlank(page_[after]) || page_[after] == '/' || page_[after] == '>');
}

void HtmlTokenizer::Text(HtmlTextMode mode) {
  if (mode == HtmlTextMode::Data) return;
  const std::size_t start = at_;
  if (mode == HtmlTextMode::Plaintext) {
    at_ = page_.size();
    return;
  }
  if (mode == HtmlTextMode::ScriptData) return ScriptText();
  std::size_t from = at_;
  std::size_t end = page_.size();
  for (;;) {
    const std::size_t close = page_.find("</", from);
    if (close == std::string_view::npos) break;
    if (AppropriateEndTag(close)) {
      end = close;
      break;
    }
    from = close + 1;
  }
  if (mode == HtmlTextMode::Rawtext) handler_.OnRawText(page_.substr(start, end - start), start);
  at_ = end;
}

void HtmlTokenizer::ScriptText() {
  const std::size_t size = page_.size();
  const std::size_t start = at_;
  enum class State { Normal, Escaped, DoubleEscaped };
  State state = State::Normal;
  int dashes = 0;  // "-" just read in an escaped state, up to two
  std::size_t i = at_;
  // The letters of a tag name at `from`, lowered, and whether a blank, "/" or ">" ends
  // them; `next` is set past that character, or to the one that ended the letters.
  const auto scriptName = [&](std::size_t from, std::size_t& next) {
    std::size_t j = from;
    while (j < size && IsAlpha(page_[j])) ++j;
    const bool ended = j < size && (IsBlank(page_[j]) || page_[j] == '/' || page_[j] == '>');
    next = ended ? j + 1 : j;
    return ended && j - from == 6 && StartsWithNoCase(page_, from, "script");
  };
  while (i < size) {
    if (state == State::Normal) {
      const void* open = std::memchr(page_.data() + i, '<', size - i);
      if (!open) {
        i = size;
        break;
      }
      i = static_cast<std::size_t>(static_cast<const char*>(open) - page_.data());
      if (AppropriateEndTag(i)) break;
      if (page_.compare(i, 4, "<!--") == 0) {
        state = State::Escaped;
        dashes = 2;
        i += 4;
      } else {
        ++i;
      }
      continue;
    }
    const char c = page_[i];
    if (c == '-') {
      dashes = dashes < 2 ? dashes + 1 : 2;
      ++i;
      continue;
    }
    if (c == '>' && dashes == 2) {
      state = State::Normal;
      dashes = 0;
      ++i;
      continue;
    }
    dashes = 0;
    if (c != '<' || i + 1 >= size) {
      ++i;
      continue;
    }
    std::size_t next = i + 1;
    if (state == State::Escaped) {
      if (page_[i + 1] == '/') {
        if (AppropriateEndTag(i)) break;
        i += 2;
      } else if (IsAlpha(page_[i + 1])) {
        if (scriptName(i + 1, next)) state = State::DoubleEscaped;
        i = next;
      } else {
        ++i;
      }
    } else if (page_[i + 1] == '/') {
      if (scriptName(i + 2, next)) state = State::Escaped;
      i = next;
    } else {
      ++i;
    }
  }
  i = i < size ? i : size;
  handler_.OnRawText(page_.substr(start, i - start), start);
  at_ = i;
}

}  // namespace pagetally::refs
