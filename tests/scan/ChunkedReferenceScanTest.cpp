// SPDX-License-Identifier: MIT
// A file searched in stretches by several threads against the literal scanner: the
// references, their order and their lines must be those of one search from the start,
// wherever the stretches begin and whether or not a stretch's warm-up reaches the state
// that the stretch before left.
#include "scan/ChunkedReferenceScan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "scan/LiteralReferenceScanner.h"
#include "scan/MemoryBudget.h"
#include "tests/scan/ScannerCases.h"
#include "tests/support/InputFiles.h"

namespace pagetally::scan {
namespace {

using testing::kCaseCap;
using testsupport::MemoryInputFile;
using Placed = std::vector<std::pair<std::string, std::uint64_t>>;

class Recorder final : public ReferenceSink {
 public:
  explicit Recorder(bool lines) : lines_(lines) {}
  void OnReference(const Reference& reference) override {
    placed.emplace_back(reference.text, reference.line);
  }
  bool WantsLineNumbers() const override { return lines_; }
  Placed placed;

 private:
  bool lines_;
};

Placed Literal(const std::string& bytes, bool lines) {
  LiteralReferenceScanner literal(kCaseCap);
  MemoryInputFile file(bytes);
  Recorder recorder(lines);
  literal.Scan(file, recorder);
  return recorder.placed;
}

struct Outcome {
  bool whole = false;
  Placed placed;
};

Outcome Chunked(const std::string& bytes, const ChunkedScanPlan& plan, bool lines,
                std::size_t failAfter = MemoryInputFile::kNoLimit) {
  MemoryInputFile file(bytes, MemoryInputFile::kNoLimit, failAfter);
  Recorder recorder(lines);
  detail::RunBuffers buffers;
  Outcome outcome;
  outcome.whole = ScanInChunks(file, bytes.size(), recorder, plan, buffers);
  outcome.placed = std::move(recorder.placed);
  return outcome;
}

ChunkedScanPlan Plan(std::uint64_t stretch, std::uint64_t warmUp, std::size_t read,
                     unsigned threads) {
  ChunkedScanPlan plan;
  plan.stretch = stretch;
  plan.warmUp = warmUp;
  plan.read = read;
  plan.maxReference = kCaseCap;
  plan.threads = threads;
  return plan;
}

TEST(ChunkedReferenceScan, CaseTableInStretchesOfEverySize) {
  // Stretches shorter than a token and than the look-ahead behind one, warm-ups shorter than
  // a token and longer than the file, one thread and several.
  for (const std::uint64_t stretch : {1, 3, 10, 64, 65, 1000, 1 << 20}) {
    for (const std::uint64_t warmUp : {0, 16, 4096}) {
      const ChunkedScanPlan plan = Plan(stretch, warmUp, 7 + stretch % 90, stretch % 2 ? 3 : 1);
      for (const auto& c : testing::ScannerCases()) {
        const Outcome got = Chunked(c.bytes, plan, true);
        ASSERT_TRUE(got.whole) << c.name;
        ASSERT_EQ(got.placed, Literal(c.bytes, true))
            << c.name << ", stretches of " << stretch << ", warm-up " << warmUp;
      }
    }
  }
}

// Input where the state at a stretch's start depends on everything before it: tokens that
// follow each other so closely that each decides whether the next one counts.
const std::vector<std::string>& PackedInputs() {
  static const std::vector<std::string> inputs = [] {
    std::string src, mixed, chains;
    for (int i = 0; i < 300; ++i) src += "src=";
    src += "x>";
    for (int i = 0; i < 200; ++i) mixed += i % 3 ? "src=" : "SRC=background=";
    mixed += "\r\n";
    for (int i = 0; i < 100; ++i) chains += "src=SRC=background=BACKGROUND=include (";
    return std::vector<std::string>{src, mixed, chains, src + "\r" + src, "q" + src};
  }();
  return inputs;
}

TEST(ChunkedReferenceScan, PackedTokensAcrossEveryStretchStart) {
  // A warm-up of a token or two cannot find the state in these, so stretches are searched
  // again from the state that the one before left; a long warm-up is the other way round.
  for (const std::string& bytes : PackedInputs()) {
    const Placed expected = Literal(bytes, true);
    for (std::uint64_t stretch = 20; stretch < 60; ++stretch) {
      for (const std::uint64_t warmUp : {0, 16, 23, 4096}) {
        const Outcome got = Chunked(bytes, Plan(stretch, warmUp, 64, 3), true);
        ASSERT_TRUE(got.whole);
        ASSERT_EQ(got.placed, expected)
            << bytes.substr(0, 40) << " stretches of " << stretch << ", warm-up " << warmUp;
      }
    }
  }
}

// Byte soup from pieces of tokens, delimiters and line ends.
std::string Soup(std::mt19937& random, std::size_t pieces) {
  static const std::vector<std::string> kPieces = {"src=",
                                                   "SRC=",
                                                   "background=",
                                                   "BACKGROUND=",
                                                   "include (",
                                                   "http",
                                                   "htt",
                                                   "\r",
                                                   "\n",
                                                   "\r\n",
                                                   " ",
                                                   "\"",
                                                   "'",
                                                   ">",
                                                   ")",
                                                   "=",
                                                   "sr",
                                                   "c=",
                                                   "d=",
                                                   "a",
                                                   "b.gif",
                                                   "../",
                                                   std::string(1, '\0')};
  std::string bytes;
  for (std::size_t i = 0; i < pieces; ++i) {
    if (random() % 6 == 0) {
      bytes += static_cast<char>(random() % 256);
    } else {
      bytes += kPieces[random() % kPieces.size()];
    }
  }
  return bytes;
}

TEST(ChunkedReferenceScan, GeneratedInputAgreesWithLiteral) {
  std::mt19937 random(20261226);
  for (int round = 0; round < 3000; ++round) {
    const std::string bytes = Soup(random, random() % 200);
    const bool lines = round % 2 == 0;
    const ChunkedScanPlan plan =
        Plan(1 + random() % 90, random() % 40, 1 + random() % 50, 1 + random() % 4);
    const Outcome got = Chunked(bytes, plan, lines);
    ASSERT_TRUE(got.whole);
    ASSERT_EQ(got.placed, Literal(bytes, lines))
        << "round " << round << ", stretches of " << plan.stretch << ", warm-up " << plan.warmUp;
  }
}

// With a memory budget, a stretch whose finds do not fit is handed on in pieces by the
// calling thread: the same references and lines whatever the budget lets keep (nothing,
// some stretches, all), and every byte is given back at the end.
TEST(ChunkedReferenceScan, FindsPastTheBudgetAreHandedOnInPieces) {
  std::mt19937 random(2512);
  std::vector<std::string> inputs = PackedInputs();
  for (int i = 0; i < 400; ++i) inputs.push_back(Soup(random, 200 + random() % 800));
  for (const std::string& bytes : inputs) {
    const bool lines = random() % 2 == 0;
    const Placed expected = Literal(bytes, lines);
    for (const std::uint64_t room : {0, 3000, 1 << 20}) {
      MemoryBudget budget(room);
      ChunkedScanPlan plan =
          Plan(200 + random() % 1000, random() % 40, 1 + random() % 50, 1 + random() % 4);
      plan.memory = &budget;
      plan.piece = 100 + random() % 300;  // below twice the look-ahead: one piece
      const Outcome got = Chunked(bytes, plan, lines);
      ASSERT_TRUE(got.whole);
      ASSERT_EQ(got.placed, expected)
          << "stretches of " << plan.stretch << ", pieces of " << plan.piece << ", budget " << room;
      EXPECT_EQ(budget.held(), 0u);
    }
  }
}

TEST(ChunkedReferenceScan, ReferencesOpenAcrossManyStretches) {
  // References longer than many stretches end at their delimiter, at the cap or at the end
  // of the file, and so do the references that open inside them.
  const std::string a(kCaseCap, 'a');
  const std::vector<std::string> inputs = {
      "src=" + a + "src=" + a + ">",
      "src=" + std::string(kCaseCap - 4, 'b') + "src=" + a + "\"",
      "src=" + a.substr(1) + " src=x",
      "x\r\nsrc=" + std::string(3 * kCaseCap, 'c'),
      "src=" + std::string(5000, 'd') + "\rsrc=e\r\n" + std::string(9000, 'f') + "src=g",
  };
  for (const std::string& bytes : inputs) {
    const Placed expected = Literal(bytes, true);
    for (const std::uint64_t stretch : {97, 1000, 32768}) {
      const Outcome got = Chunked(bytes, Plan(stretch, 64, 4096, 4), true);
      ASSERT_TRUE(got.whole);
      ASSERT_EQ(got.placed, expected) << bytes.substr(0, 20) << " stretches of " << stretch;
    }
  }
}

TEST(ChunkedReferenceScan, ReadErrorGivesOnlyTheStartOfTheList) {
  const std::string bytes = "src=a>src=bb\r\nsrc=ccc src=dddd\r\nsrc=e src=" + std::string(50, 'f');
  const Placed whole = Literal(bytes, true);
  for (std::size_t failAfter = 0; failAfter < bytes.size(); ++failAfter) {
    const Outcome got = Chunked(bytes, Plan(9, 16, 5, 3), true, failAfter);
    EXPECT_FALSE(got.whole) << failAfter;
    ASSERT_LE(got.placed.size(), whole.size()) << failAfter;
    for (std::size_t i = 0; i < got.placed.size(); ++i) {
      EXPECT_EQ(got.placed[i], whole[i]) << failAfter;
    }
  }
}

}  // namespace
}  // namespace pagetally::scan
