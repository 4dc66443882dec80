#include "scan/TokenEndSearch.h"

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PAGETALLY_X86 1
#endif

namespace pagetally::scan {
namespace {

inline bool IsCandidate(unsigned char prev, unsigned char c) {
  if (c == '=') {
    const auto folded = static_cast<unsigned char>(prev | 0x20);
    return folded == 'c' || folded == 'd';
  }
  return c == '(' && prev == ' ';
}

}  // namespace

namespace detail {

const char* FindTokenEndCandidateScalar(const char* first, const char* last) {
  for (const char* p = first; p != last; ++p) {
    if (IsCandidate(static_cast<unsigned char>(p[-1]), static_cast<unsigned char>(*p))) return p;
  }
  return last;
}

#ifdef PAGETALLY_X86

// Setting bit 0x20 maps exactly "C" and "c" onto "c", and "D" and "d" onto "d", so two
// compares cover the four letters.
const char* FindTokenEndCandidateSse2(const char* first, const char* last) {
  const __m128i eq = _mm_set1_epi8('=');
  const __m128i paren = _mm_set1_epi8('(');
  const __m128i space = _mm_set1_epi8(' ');
  const __m128i fold = _mm_set1_epi8(0x20);
  const __m128i lowC = _mm_set1_epi8('c');
  const __m128i lowD = _mm_set1_epi8('d');
  const char* p = first;
  for (; last - p >= 16; p += 16) {
    const __m128i cur = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i prev = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 1));
    const __m128i folded = _mm_or_si128(prev, fold);
    const __m128i letter = _mm_or_si128(_mm_cmpeq_epi8(folded, lowC), _mm_cmpeq_epi8(folded, lowD));
    const __m128i hitEq = _mm_and_si128(_mm_cmpeq_epi8(cur, eq), letter);
    const __m128i hitParen = _mm_and_si128(_mm_cmpeq_epi8(cur, paren), _mm_cmpeq_epi8(prev, space));
    const int mask = _mm_movemask_epi8(_mm_or_si128(hitEq, hitParen));
    if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
  }
  return FindTokenEndCandidateScalar(p, last);
}

__attribute__((target("avx2"))) const char* FindTokenEndCandidateAvx2(const char* first,
                                                                      const char* last) {
  const __m256i eq = _mm256_set1_epi8('=');
  const __m256i paren = _mm256_set1_epi8('(');
  const __m256i space = _mm256_set1_epi8(' ');
  const __m256i fold = _mm256_set1_epi8(0x20);
  const __m256i lowC = _mm256_set1_epi8('c');
  const __m256i lowD = _mm256_set1_epi8('d');
  const char* p = first;
  // Two vectors a round: a hit is rare in most files, so one test covers 64 bytes.
  for (; last - p >= 64; p += 64) {
    const __m256i cur0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i prev0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p - 1));
    const __m256i cur1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    const __m256i prev1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 31));
    const __m256i f0 = _mm256_or_si256(prev0, fold);
    const __m256i f1 = _mm256_or_si256(prev1, fold);
    const __m256i hit0 = _mm256_or_si256(
        _mm256_and_si256(_mm256_cmpeq_epi8(cur0, eq),
                         _mm256_or_si256(_mm256_cmpeq_epi8(f0, lowC), _mm256_cmpeq_epi8(f0, lowD))),
        _mm256_and_si256(_mm256_cmpeq_epi8(cur0, paren), _mm256_cmpeq_epi8(prev0, space)));
    const __m256i hit1 = _mm256_or_si256(
        _mm256_and_si256(_mm256_cmpeq_epi8(cur1, eq),
                         _mm256_or_si256(_mm256_cmpeq_epi8(f1, lowC), _mm256_cmpeq_epi8(f1, lowD))),
        _mm256_and_si256(_mm256_cmpeq_epi8(cur1, paren), _mm256_cmpeq_epi8(prev1, space)));
    const std::uint64_t mask =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(hit0)) |
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(hit1))) << 32);
    if (mask != 0) return p + __builtin_ctzll(mask);
  }
  return FindTokenEndCandidateSse2(p, last);
}

#endif

bool HasAvx2() {
#ifdef PAGETALLY_X86
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

}  // namespace detail

const char* FindTokenEndCandidate(const char* first, const char* last) {
#ifdef PAGETALLY_X86
  using FindFn = const char* (*)(const char*, const char*);
  static const FindFn find =
      detail::HasAvx2() ? detail::FindTokenEndCandidateAvx2 : detail::FindTokenEndCandidateSse2;
  return find(first, last);
#else
  return detail::FindTokenEndCandidateScalar(first, last);
#endif
}

}  // namespace pagetally::scan
