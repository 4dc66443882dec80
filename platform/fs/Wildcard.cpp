// SPDX-License-Identifier: MIT
#include "platform/fs/Wildcard.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

#include "platform/fs/NameFolding.h"

namespace pagetally::fs {

namespace {

// The byte length of the character that starts at `at`: a valid UTF-8 sequence, or one
// byte of an ill-formed one, which then counts as a character of its own. Compared forms
// keep that split (NameFolding.h), so characters compare as byte strings.
std::size_t CharLength(std::string_view text, std::size_t at) {
  const auto byte = static_cast<std::uint8_t>(text[at]);
  if (byte < 0x80) return 1;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  auto i = static_cast<std::int32_t>(at);
  UChar32 c;
  U8_NEXT(bytes, i, length, c);
  return c < 0 ? 1 : static_cast<std::size_t>(i) - at;
}

// Iterative glob match with backtracking to the last "*": linear in practice, and never
// exponential for patterns with many stars.
bool Glob(std::string_view name, std::string_view pattern) {
  std::size_t n = 0;
  std::size_t p = 0;
  std::size_t starP = std::string_view::npos;
  std::size_t starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
      continue;
    }
    const std::size_t nameChar = CharLength(name, n);
    if (p < pattern.size()) {
      if (pattern[p] == '?') {
        ++p;
        n += nameChar;
        continue;
      }
      const std::size_t patternChar = CharLength(pattern, p);
      if (patternChar == nameChar && pattern.compare(p, patternChar, name, n, nameChar) == 0) {
        p += patternChar;
        n += nameChar;
        continue;
      }
    }
    if (starP == std::string_view::npos) return false;
    p = starP + 1;
    starN += CharLength(name, starN);
    n = starN;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool HasWildcards(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c == '*' || c == '?'; });
}

Pattern::Pattern(std::string_view pattern) : key_(CompareKey(pattern)) {
  if (key_.ends_with(".*")) {
    orBareStem_ = true;
  } else if (key_.ends_with('.')) {
    noDot_ = true;
    key_.pop_back();
  }
}

bool Pattern::MatchesKey(std::string_view nameKey) const {
  const bool hasDot = nameKey.find('.') != std::string_view::npos;
  if (noDot_) return !hasDot && Glob(nameKey, key_);
  if (Glob(nameKey, key_)) return true;
  // "stem.*" also matches a bare "stem".
  return orBareStem_ && !hasDot && Glob(nameKey, std::string_view(key_).substr(0, key_.size() - 2));
}

}  // namespace pagetally::fs
