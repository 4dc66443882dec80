// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "scan/ReferenceTokens.h"

namespace pagetally::scan {

// Whether `c`, after the bytes `before2` and `before1`, may be the last byte of a token: an
// "=" after "rc" or "nd" in any letter case, or a "(" after "e ". Setting bit 0x20 maps
// exactly the two cases of a letter onto its small one, so each letter costs one compare.
// Three bytes let through about one position in four million of random bytes, and in text
// hardly any that is not a token.
constexpr bool IsTokenEndCandidate(unsigned char before2, unsigned char before1, unsigned char c) {
  const auto fold = [](unsigned char b) { return static_cast<unsigned char>(b | 0x20); };
  if (c == '=') {
    return (fold(before2) == 'r' && fold(before1) == 'c') ||
           (fold(before2) == 'n' && fold(before1) == 'd');
  }
  return c == '(' && before1 == ' ' && before2 == 'e';
}

namespace detail {
constexpr bool RecognisesEveryToken() {
  for (const std::string_view token : kTokens) {
    const std::size_t n = token.size();
    if (n < 3) return false;
    if (!IsTokenEndCandidate(static_cast<unsigned char>(token[n - 3]),
                             static_cast<unsigned char>(token[n - 2]),
                             static_cast<unsigned char>(token[n - 1]))) {
      return false;
    }
  }
  return true;
}
}  // namespace detail

// The search may skip only positions that end no token.
static_assert(detail::RecognisesEveryToken(), "the candidate search would miss a token");

// The first position in [first, last) that may hold the last byte of a token, as
// IsTokenEndCandidate tells. first[-2] and first[-1] must be readable; they are the bytes
// before `first` (any values at the start of a file, since no match can begin before it).
// Returns `last` when there is none. Uses AVX2 where the processor has it.
const char* FindTokenEndCandidate(const char* first, const char* last);

// The individual variants, for tests and benchmarks that compare them. The vector ones
// exist on x86 only; the AVX2 one may be called only when HasAvx2() is true.
namespace detail {
const char* FindTokenEndCandidateScalar(const char* first, const char* last);
#if defined(__x86_64__) || defined(__i386__)
const char* FindTokenEndCandidateSse2(const char* first, const char* last);
const char* FindTokenEndCandidateAvx2(const char* first, const char* last);
#endif
bool HasAvx2();
}  // namespace detail

}  // namespace pagetally::scan
