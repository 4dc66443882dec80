// SPDX-License-Identifier: MIT
#pragma once

// The collection rules' characters, in one place for both scanners and the candidate search.

#include <array>
#include <string_view>

namespace pagetally::scan {

// Tested in this order at each position; a later one that directly follows an earlier one
// is taken in the same pass.
inline constexpr std::array<std::string_view, 5> kTokens = {
    "src=", "SRC=", "background=", "BACKGROUND=", "include ("};

// At most one of these is skipped at the start of a reference.
inline constexpr std::string_view kOpenings = " \"'";
// Each of these ends a reference; so does the end of its line.
inline constexpr std::string_view kDelimiters = " \"'>)";
// A reference that begins with this is an address and is not collected.
inline constexpr std::string_view kAddressPrefix = "http";

constexpr bool IsOpening(char c) {
  return kOpenings.find(c) != std::string_view::npos;
}

constexpr bool IsDelimiter(char c) {
  return kDelimiters.find(c) != std::string_view::npos;
}

namespace detail {

constexpr bool FirstLettersDiffer() {
  for (std::size_t a = 0; a < kTokens.size(); ++a) {
    for (std::size_t b = a + 1; b < kTokens.size(); ++b) {
      if (kTokens[a][0] == kTokens[b][0]) return false;
    }
  }
  return true;
}

// Whether each token holds its last byte nowhere else, and no token holds another's last
// byte but as its own last byte.
constexpr bool LastBytesEndTokensOnly() {
  for (const std::string_view token : kTokens) {
    for (const std::string_view other : kTokens) {
      if (token.substr(0, token.size() - 1).find(other.back()) != std::string_view::npos) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace detail

// The streaming scanner relies on these: at most one token can start at any position, and
// no two occurrences of tokens overlap.
static_assert(detail::FirstLettersDiffer());
static_assert(detail::LastBytesEndTokensOnly());
// A token never spans a line end.
static_assert([] {
  for (const std::string_view token : kTokens) {
    if (token.find('\r') != std::string_view::npos) return false;
  }
  return true;
}());

}  // namespace pagetally::scan
