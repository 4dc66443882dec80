#include "scan/TokenEndSearch.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace pagetally::scan {
namespace {

using Find = const char* (*)(const char*, const char*);

std::vector<std::pair<const char*, Find>> Variants() {
  std::vector<std::pair<const char*, Find>> variants = {
      {"scalar", detail::FindTokenEndCandidateScalar}};
#if defined(__x86_64__) || defined(__i386__)
  variants.emplace_back("sse2", detail::FindTokenEndCandidateSse2);
  if (detail::HasAvx2()) variants.emplace_back("avx2", detail::FindTokenEndCandidateAvx2);
#endif
  variants.emplace_back("dispatched", FindTokenEndCandidate);
  return variants;
}

// Every candidate offset of `text` (searched from offset 1), found by repeated searches.
std::vector<std::size_t> Hits(Find find, const std::string& text) {
  std::vector<std::size_t> hits;
  const char* last = text.data() + text.size();
  for (const char* p = text.data() + 1; (p = find(p, last)) != last; ++p) {
    hits.push_back(static_cast<std::size_t>(p - text.data()));
  }
  return hits;
}

TEST(TokenEndSearch, EachPairAtEveryOffsetOfAVector) {
  // Pairs that are candidates and near misses: the byte before and the byte itself must
  // both fit, whichever lane of a vector (or the scalar tail) they fall in.
  struct Pair {
    const char* bytes;
    bool candidate;
  };
  const Pair pairs[] = {{"c=", true},  {"C=", true},     {"d=", true},     {"D=", true},
                        {" (", true},  {"b=", false},    {"e=", false},    {"#=", false},
                        {"c(", false}, {"\xe3=", false}, {"\xc3=", false}, {"!(", false},
                        {"=c", false}, {"(", false}};
  for (const auto& [name, find] : Variants()) {
    for (const Pair& pair : pairs) {
      for (std::size_t at = 1; at < 140; ++at) {
        std::string text(150, 'x');
        text.replace(at, std::char_traits<char>::length(pair.bytes), pair.bytes);
        const std::vector<std::size_t> hits = Hits(find, text);
        const std::vector<std::size_t> expected =
            pair.candidate ? std::vector<std::size_t>{at + 1} : std::vector<std::size_t>{};
        ASSERT_EQ(hits, expected) << name << " pair " << pair.bytes << " at " << at;
      }
    }
  }
}

TEST(TokenEndSearch, VariantsAgreeOnRandomBytes) {
  std::mt19937 random(99);
  const char alphabet[] = "=( cCdDx\r\n";
  for (int round = 0; round < 300; ++round) {
    std::string text(1 + random() % 700, '\0');
    for (char& c : text) {
      c = random() % 2 ? alphabet[random() % 10] : static_cast<char>(random() % 256);
    }
    const std::vector<std::size_t> expected = Hits(detail::FindTokenEndCandidateScalar, text);
    for (const auto& [name, find] : Variants()) {
      ASSERT_EQ(Hits(find, text), expected) << name << " round " << round;
    }
  }
}

}  // namespace
}  // namespace pagetally::scan
