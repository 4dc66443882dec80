// SPDX-License-Identifier: MIT
#include "scan/TokenEndSearch.h"

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Turns on the vector variants and the choice between them; other processors get the scalar search
// alone.
#define PAGETALLY_X86 1
#endif

namespace pagetally::scan {

namespace detail {

// Reads p[-2] and p[-1] from the first step on, so both bytes before `first` must be readable. The
// vector searches hand it their tails, so its answer must agree with theirs.
const char* FindTokenEndCandidateScalar(const char* first, const char* last) {
  for (const char* p = first; p != last; ++p) {
    if (IsTokenEndCandidate(static_cast<unsigned char>(p[-2]), static_cast<unsigned char>(p[-1]),
                            static_cast<unsigned char>(*p))) {
      return p;
    }
  }
  return last;
}

#ifdef PAGETALLY_X86

namespace {

// In bytes: 64 rounds of the 64-byte loop ahead of the position being tested.
constexpr int kPrefetchAhead = 4096;

// The same test as IsTokenEndCandidate, on 16 bytes at once: a mask byte is all ones where
// the byte of `cur` may end a token.
inline __m128i Candidates(__m128i cur, __m128i before1, __m128i before2) {
  const __m128i fold = _mm_set1_epi8(0x20);
  const __m128i f1 = _mm_or_si128(before1, fold);
  const __m128i f2 = _mm_or_si128(before2, fold);
  // `f2` holds the earlier byte of the pair, so this matches "rc" in that order and not "cr".
  const __m128i rc =
      _mm_and_si128(_mm_cmpeq_epi8(f2, _mm_set1_epi8('r')), _mm_cmpeq_epi8(f1, _mm_set1_epi8('c')));
  const __m128i nd =
      _mm_and_si128(_mm_cmpeq_epi8(f2, _mm_set1_epi8('n')), _mm_cmpeq_epi8(f1, _mm_set1_epi8('d')));
  const __m128i eq = _mm_and_si128(_mm_cmpeq_epi8(cur, _mm_set1_epi8('=')), _mm_or_si128(rc, nd));
  // Compares the bytes as they are, not folded: folding would let a zero byte pass for the space
  // and "E" for "e", which the scalar test refuses.
  const __m128i paren = _mm_and_si128(_mm_cmpeq_epi8(cur, _mm_set1_epi8('(')),
                                      _mm_and_si128(_mm_cmpeq_epi8(before1, _mm_set1_epi8(' ')),
                                                    _mm_cmpeq_epi8(before2, _mm_set1_epi8('e'))));
  return _mm_or_si128(eq, paren);
}

// The attribute lets this one function use AVX2 while the rest of the file is built for the
// baseline processor. The same holds for the other functions that carry it, which may therefore
// run only after HasAvx2() has said yes.
__attribute__((target("avx2"))) inline __m256i Candidates(__m256i cur, __m256i before1,
                                                          __m256i before2) {
  const __m256i fold = _mm256_set1_epi8(0x20);
  const __m256i f1 = _mm256_or_si256(before1, fold);
  const __m256i f2 = _mm256_or_si256(before2, fold);
  const __m256i rc = _mm256_and_si256(_mm256_cmpeq_epi8(f2, _mm256_set1_epi8('r')),
                                      _mm256_cmpeq_epi8(f1, _mm256_set1_epi8('c')));
  const __m256i nd = _mm256_and_si256(_mm256_cmpeq_epi8(f2, _mm256_set1_epi8('n')),
                                      _mm256_cmpeq_epi8(f1, _mm256_set1_epi8('d')));
  const __m256i eq =
      _mm256_and_si256(_mm256_cmpeq_epi8(cur, _mm256_set1_epi8('=')), _mm256_or_si256(rc, nd));
  const __m256i paren =
      _mm256_and_si256(_mm256_cmpeq_epi8(cur, _mm256_set1_epi8('(')),
                       _mm256_and_si256(_mm256_cmpeq_epi8(before1, _mm256_set1_epi8(' ')),
                                        _mm256_cmpeq_epi8(before2, _mm256_set1_epi8('e'))));
  return _mm256_or_si256(eq, paren);
}

// An unaligned load, because p, p - 1 and p - 2 cannot all be aligned.
__attribute__((target("avx2"))) inline __m256i LoadAvx(const char* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

inline __m128i LoadSse(const char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

}  // namespace

const char* FindTokenEndCandidateSse2(const char* first, const char* last) {
  const char* p = first;
  for (; last - p >= 16; p += 16) {
    // The three loads are shifted by one byte each, so lane i sees p[i], p[i - 1] and p[i - 2]
    // together. With "src=" at p, lane 3 holds "=", "c" and "r", the mask is 8 and the result is p
    // + 3.
    const __m128i hit = Candidates(LoadSse(p), LoadSse(p - 1), LoadSse(p - 2));
    const int mask = _mm_movemask_epi8(hit);
    // The lowest set bit is the earliest position. The test for zero must come first, since the
    // count of trailing zeros is undefined for 0.
    if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
  }
  // Fewer than 16 bytes are left, and a full load would read past `last`. The two bytes before `p`
  // are ones already searched or those before `first`, so a token across the seam is still found.
  return FindTokenEndCandidateScalar(p, last);
}

__attribute__((target("avx2"))) const char* FindTokenEndCandidateAvx2(const char* first,
                                                                      const char* last) {
  const char* p = first;
  // Two vectors a round: a hit is rare, so one test covers 64 bytes.
  for (; last - p >= 64; p += 64) {
    // Far enough ahead for memory to keep up; a prefetch never faults, even past `last`.
    _mm_prefetch(p + kPrefetchAhead, _MM_HINT_T0);
    const __m256i hit0 = Candidates(LoadAvx(p), LoadAvx(p - 1), LoadAvx(p - 2));
    // Looks back to p + 31 and p + 30, so a token that straddles the two vectors is not missed.
    const __m256i hit1 = Candidates(LoadAvx(p + 32), LoadAvx(p + 31), LoadAvx(p + 30));
    // Bit i stands for p + i across both vectors: a hit in lane 8 of the second becomes bit 40.
    // The casts to 32 bits stop a set top lane, which makes the int negative, from spreading into
    // the upper half.
    const std::uint64_t mask =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(hit0)) |
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(hit1))) << 32);
    if (mask != 0) return p + __builtin_ctzll(mask);
  }
  // At most 63 bytes remain: up to three rounds of 16, then up to 15 single bytes.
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
  // Chosen once, on the first call; the language makes this initialisation safe when several
  // threads arrive together.
  static const FindFn find =
      detail::HasAvx2() ? detail::FindTokenEndCandidateAvx2 : detail::FindTokenEndCandidateSse2;
  return find(first, last);
#else
  return detail::FindTokenEndCandidateScalar(first, last);
#endif
}

}  // namespace pagetally::scan
