// SPDX-License-Identifier: MIT
#include "scan/TokenEndSearch.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace pagetally::scan {
namespace {

using Find = const char* (*)(const char*, const char*);

// Checks that the implementations of the token-end candidate search stop at the same offsets.
// Variants lists the ones that can run here, and Hits turns repeated searches with one of them
// into a list of offsets. One test plants known triples at shifting offsets; the other takes the
// scalar search as the reference on random bytes.
std::vector<std::pair<const char*, Find>> Variants() {
  std::vector<std::pair<const char*, Find>> variants = {
      {"scalar", detail::FindTokenEndCandidateScalar}};
#if defined(__x86_64__) || defined(__i386__)
  variants.emplace_back("sse2", detail::FindTokenEndCandidateSse2);
  // Asked at run time, because calling AVX2 code on a processor without it would stop the test
  // with an illegal instruction.
  if (detail::HasAvx2()) variants.emplace_back("avx2", detail::FindTokenEndCandidateAvx2);
#endif
  variants.emplace_back("dispatched", FindTokenEndCandidate);
  return variants;
}

// Every candidate offset of `text` (searched from offset 2), found by repeated searches.
std::vector<std::size_t> Hits(Find find, const std::string& text) {
  std::vector<std::size_t> hits;
  const char* last = text.data() + text.size();
  // A hit is the last byte of a triple, so the search starts where two bytes already lie before
  // it; the text must hold at least 2 bytes. Returning the end means no more hits, and ++p steps
  // past a hit so that it is not found again.
  for (const char* p = text.data() + 2; (p = find(p, last)) != last; ++p) {
    hits.push_back(static_cast<std::size_t>(p - text.data()));
  }
  return hits;
}

TEST(TokenEndSearch, EachTripleAtEveryOffsetOfAVector) {
  // Candidates and near misses: all three bytes must fit, whichever lane of a vector (or the
  // scalar tail) each of them falls in.
  struct Triple {
    const char* bytes;
    bool candidate;
  };
  // The bytes \xe3, \xf2 and \xee are c, r and n with the top bit set, so a comparison that drops
  // that bit fails here. Two literals are split because the c or d after the escape would be read
  // as another hex digit.
  const Triple triples[] = {{"rc=", true},
                            {"RC=", true},
                            {"rC=", true},
                            {"Rc=", true},
                            {"nd=", true},
                            {"ND=", true},
                            {"nD=", true},
                            {"e (", true},
                            {"ic=", false},
                            {"id=", false},
                            {"sc=", false},
                            {"rd=", false},
                            {"nc=", false},
                            {"rb=", false},
                            {"E (", false},
                            {"e!(", false},
                            {"ee(", false},
                            {"e )", false},
                            {"r\xe3=", false},
                            {"\xf2"
                             "c=",
                             false},
                            {"\xee"
                             "d=",
                             false},
                            {"rc(", false},
                            {"=rc", false},
                            {"(", false}};
  for (const auto& [name, find] : Variants()) {
    for (const Triple& triple : triples) {
      for (std::size_t at = 2; at < 140; ++at) {
        std::string text(150, 'x');
        const std::size_t length = std::char_traits<char>::length(triple.bytes);
        text.replace(at, length, triple.bytes);
        const std::vector<std::size_t> hits = Hits(find, text);
        // The filler x belongs to no candidate, so one hit at most is expected: "rc=" planted at 2
        // is reported at 4, the offset of its '='.
        const std::vector<std::size_t> expected = triple.candidate
                                                      ? std::vector<std::size_t>{at + length - 1}
                                                      : std::vector<std::size_t>{};
        ASSERT_EQ(hits, expected) << name << " triple " << triple.bytes << " at " << at;
      }
    }
  }
}

TEST(TokenEndSearch, VariantsAgreeOnRandomBytes) {
  std::mt19937 random(99);
  const char alphabet[] = "=( cCdDrRnNex\r\n";
  for (int round = 0; round < 300; ++round) {
    std::string text(2 + random() % 700, '\0');
    for (char& c : text) {
      // The 15 counts the alphabet's characters without its closing NUL and must change with them.
      // About half the bytes come from it, which makes full triples and near misses frequent.
      c = random() % 2 ? alphabet[random() % 15] : static_cast<char>(random() % 256);
    }
    const std::vector<std::size_t> expected = Hits(detail::FindTokenEndCandidateScalar, text);
    for (const auto& [name, find] : Variants()) {
      ASSERT_EQ(Hits(find, text), expected) << name << " round " << round;
    }
  }
}

}  // namespace
}  // namespace pagetally::scan
