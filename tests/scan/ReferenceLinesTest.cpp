// SPDX-License-Identifier: MIT
// The line each reference stands on, as both scanners tell it to a sink that asks: lines
// end at CR LF or a lone CR, never at a lone LF, and a scan split into any read size counts
// the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "scan/LineEndCount.h"
#include "scan/LiteralReferenceScanner.h"
#include "scan/StreamingReferenceScanner.h"
#include "tests/support/InputFiles.h"

namespace pagetally::scan {
namespace {

using Placed = std::vector<std::pair<std::string, std::uint64_t>>;

class LineRecorder final : public ReferenceSink {
 public:
  bool WantsLineNumbers() const override { return true; }
  void OnReference(const Reference& reference) override {
    placed.emplace_back(reference.text, reference.line);
  }
  Placed placed;
};

struct LineCase {
  const char* name;
  std::string bytes;
  Placed placed;
};

std::vector<LineCase> Cases() {
  const std::string filler(70000, 'x');
  return {
      {"first line", "src=a", {{"a", 1}}},
      {"CR LF ends a line", "x\r\nsrc=a\r\nsrc=b", {{"a", 2}, {"b", 3}}},
      {"lone CR ends a line", "\r\r\rsrc=a", {{"a", 4}}},
      {"lone LF does not", "\n\nsrc=\"a\"\nsrc=b", {{"a", 1}, {"b", 1}}},
      {"LF CR is one line end", "\n\rsrc=a", {{"a", 2}}},
      {"CR right after a token ends an empty reference", "src=\rsrc=b", {{"", 1}, {"b", 2}}},
      {"two on one line", "\r\n<img src=a><img SRC='b'>", {{"a", 2}, {"b", 2}}},
      {"nested token counts its own line",
       "src=a/src=b\rsrc=c",
       {{"a/src=b", 1}, {"b", 1}, {"c", 2}}},
      {"far down a long file", filler + "\r" + filler + "\r\nsrc=z", {{"z", 3}}},
      {"addresses take no line", "src=http://x\rsrc=y", {{"y", 2}}},
  };
}

std::vector<std::pair<std::string, std::unique_ptr<ReferenceScanner>>> Scanners() {
  std::vector<std::pair<std::string, std::unique_ptr<ReferenceScanner>>> scanners;
  scanners.emplace_back("literal", std::make_unique<LiteralReferenceScanner>());
  for (const std::size_t chunk : {1, 3, 7, 4096}) {
    scanners.emplace_back("streaming/" + std::to_string(chunk),
                          std::make_unique<StreamingReferenceScanner>(chunk));
  }
  return scanners;
}

TEST(ReferenceLinesTest, EachReferenceCarriesTheLineOfItsToken) {
  for (const auto& [scannerName, scanner] : Scanners()) {
    for (const LineCase& c : Cases()) {
      for (const std::size_t reads : {std::size_t{1}, std::size_t{5}, std::size_t{1} << 20}) {
        testsupport::MemoryInputFile file(c.bytes, reads);
        LineRecorder sink;
        ASSERT_TRUE(scanner->Scan(file, sink));
        EXPECT_EQ(sink.placed, c.placed) << scannerName << ", " << c.name << ", reads of " << reads;
      }
    }
  }
}

TEST(ReferenceLinesTest, ASinkThatDoesNotAskGetsNoLines) {
  for (const auto& [scannerName, scanner] : Scanners()) {
    class Plain final : public ReferenceSink {
     public:
      void OnReference(const Reference& reference) override {
        EXPECT_EQ(reference.line, 0u);
        seen.emplace_back(reference.text);
      }
      std::vector<std::string> seen;
    } sink;
    testsupport::MemoryInputFile file("src=a\rsrc=b");
    ASSERT_TRUE(scanner->Scan(file, sink));
    EXPECT_EQ(sink.seen, (std::vector<std::string>{"a", "b"})) << scannerName;
  }
}

TEST(ReferenceLinesTest, LineEndsAreCountedAtEveryStartAndLength) {
  // CR-dense random bytes, counted against a byte-by-byte count from every start and to
  // every end around the 16-byte steps and the point where the lanes are added up.
  std::mt19937 random(7);
  std::string bytes(16 * 255 * 2 + 100, '\0');
  for (char& c : bytes) c = random() % 3 == 0 ? '\r' : static_cast<char>(random());
  for (std::size_t start = 0; start < 40; ++start) {
    for (const std::size_t length : {0u, 1u, 15u, 16u, 17u, 4079u, 4080u, 4081u, 8000u}) {
      const char* first = bytes.data() + start;
      const char* last = first + std::min(length, bytes.size() - start);
      EXPECT_EQ(CountLineEnds(first, last),
                static_cast<std::uint64_t>(std::count(first, last, '\r')))
          << start << "+" << length;
    }
  }
  // Nothing but CRs fills every lane to its limit.
  const std::string lineEnds(16 * 600 + 5, '\r');
  EXPECT_EQ(CountLineEnds(lineEnds.data(), lineEnds.data() + lineEnds.size()), lineEnds.size());
}

}  // namespace
}  // namespace pagetally::scan
