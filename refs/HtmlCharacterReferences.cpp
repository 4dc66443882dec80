// SPDX-License-Identifier: MIT
#include "refs/HtmlCharacterReferences.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace pagetally::refs {
namespace {

struct NamedReference {
  std::string_view name;
  std::string_view text;
};

constexpr NamedReference kNamed[] = {
#include "refs/HtmlEntityTable.inc"
};
constexpr std::size_t kLongestName = 32;

bool IsAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

int DigitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (!hex) return -1;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// What a numeric reference stands for: windows-1252's letters for 0x80..0x9F, as pages
// written in it meant them, and U+FFFD for no character at all.
char32_t NumericCharacter(std::uint32_t number) {
  static constexpr char32_t kWindows1252[32] = {
      0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
  if (number == 0 || number > 0x10FFFF || (number >= 0xD800 && number <= 0xDFFF)) return 0xFFFD;
  if (number >= 0x80 && number <= 0x9F) return kWindows1252[number - 0x80];
  return number;
}

std::size_t DecodeNumeric(std::string_view text, std::size_t at, std::string& out) {
  std::size_t i = at + 2;  // past "&#"
  const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
  if (hex) ++i;
  const std::size_t digits = i;
  std::uint32_t number = 0;
  for (; i < text.size() && DigitValue(text[i], hex) >= 0; ++i) {
    // Past the last character the value only needs to stay out of range.
    number = std::min<std::uint32_t>(number * (hex ? 16 : 10) + DigitValue(text[i], hex), 0x110000);
  }
  if (i == digits) {
    out.append(text.substr(at, i - at));  // "&#" or "&#x" with no digits
    return i - at;
  }
  if (i < text.size() && text[i] == ';') ++i;
  AppendUtf8(NumericCharacter(number), out);
  return i - at;
}

}  // namespace

std::size_t DecodeCharacterReference(std::string_view text, std::size_t at, std::string& out,
                                     bool inAttribute) {
  if (at + 1 < text.size() && text[at + 1] == '#') return DecodeNumeric(text, at, out);
  // The longest name of the table that the text continues with: the names that share the
  // text's first `length` characters are a run of the sorted table, narrowed one character
  // at a time.
  std::size_t longest = 0;
  const NamedReference* match = nullptr;
  const NamedReference* lo = std::begin(kNamed);
  const NamedReference* hi = std::end(kNamed);
  const std::size_t limit = std::min(kLongestName, text.size() - at - 1);
  for (std::size_t length = 1; length <= limit; ++length) {
    const char c = text[at + length];
    if (!IsAlnum(c) && c != ';') break;
    // Within the run, a name that ends before `length` sorts first, then by that character.
    const auto key = [length](const NamedReference& entry) {
      return entry.name.size() < length ? -1 : static_cast<unsigned char>(entry.name[length - 1]);
    };
    const int wanted = static_cast<unsigned char>(c);
    lo = std::lower_bound(lo, hi, wanted,
                          [&key](const NamedReference& entry, int v) { return key(entry) < v; });
    hi = std::upper_bound(lo, hi, wanted,
                          [&key](int v, const NamedReference& entry) { return v < key(entry); });
    if (lo == hi) break;
    if (lo->name.size() == length) {
      longest = length;
      match = lo;
    }
    if (c == ';') break;
  }
  if (longest == 0) {
    out += '&';
    return 1;
  }
  const std::string_view name = text.substr(at + 1, longest);
  const std::size_t next = at + 1 + longest;
  if (inAttribute && !name.ends_with(';') && next < text.size() &&
      (text[next] == '=' || IsAlnum(text[next]))) {
    out.append(text.substr(at, 1 + longest));
    return 1 + longest;
  }
  out.append(match->text);
  return 1 + longest;
}

}  // namespace pagetally::refs
