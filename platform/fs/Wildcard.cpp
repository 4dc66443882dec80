#include "platform/fs/Wildcard.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <vector>

namespace pagetally::fs {

namespace {

// A character of a name or pattern: a case-folded code point, or for a byte that is not
// part of well-formed UTF-8 a value above the code-point range so that it only ever
// equals the same byte.
using Char = std::int32_t;
constexpr Char kInvalidByteBase = 0x110000;

std::vector<Char> Decode(std::string_view text) {
  std::vector<Char> chars;
  chars.reserve(text.size());
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  std::int32_t i = 0;
  while (i < length) {
    const std::int32_t start = i;
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    if (c < 0) {
      // Take the bad sequence one byte at a time, each as its own character.
      for (std::int32_t k = start; k < i; ++k) chars.push_back(kInvalidByteBase + bytes[k]);
    } else {
      chars.push_back(static_cast<Char>(u_foldCase(c, U_FOLD_CASE_DEFAULT)));
    }
  }
  return chars;
}

// Iterative glob match with backtracking to the last "*": linear in practice, and never
// exponential for patterns with many stars.
bool Glob(const std::vector<Char>& name, const std::vector<Char>& pattern) {
  std::size_t n = 0;
  std::size_t p = 0;
  std::size_t starP = SIZE_MAX;
  std::size_t starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (starP != SIZE_MAX) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool HasWildcards(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

bool MatchesPattern(std::string_view name, std::string_view pattern) {
  const std::vector<Char> chars = Decode(name);
  std::vector<Char> pat = Decode(pattern);
  if (pat.size() >= 2 && pat[pat.size() - 2] == '.' && pat.back() == '*') {
    if (Glob(chars, pat)) return true;
    // "stem.*" also matches a bare "stem".
    pat.resize(pat.size() - 2);
    return name.find('.') == std::string_view::npos && Glob(chars, pat);
  }
  if (!pat.empty() && pat.back() == '.') {
    if (name.find('.') != std::string_view::npos) return false;
    pat.pop_back();
    return Glob(chars, pat);
  }
  return Glob(chars, pat);
}

}  // namespace pagetally::fs
