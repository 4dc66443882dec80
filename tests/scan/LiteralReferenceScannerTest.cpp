// SPDX-License-Identifier: MIT
#include "scan/LiteralReferenceScanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/scan/ScannerCases.h"
#include "tests/support/InputFiles.h"

namespace pagetally::scan {
namespace {

using testsupport::MemoryInputFile;

class Recorder final : public ReferenceSink {
 public:
  void OnReference(const Reference& reference) override { references.emplace_back(reference.text); }
  std::vector<std::string> references;
};

// Short-texted diagnostics: some cases hold 40,000-byte lines.
std::string Shown(const std::vector<std::string>& references) {
  std::string text;
  for (const std::string& r : references) {
    text += "[" + (r.size() > 60 ? r.substr(0, 60) + "...(" + std::to_string(r.size()) + ")" : r) +
            "] ";
  }
  return text;
}

TEST(LiteralReferenceScanner, CaseTableWholeAndInPieces) {
  LiteralReferenceScanner scanner(testing::kCaseCap);
  // Reads of one, three and seven bytes split tokens, references and CR LF pairs.
  for (const std::size_t chunk :
       {std::size_t{1} << 20, std::size_t{1}, std::size_t{3}, std::size_t{7}}) {
    for (const auto& c : testing::ScannerCases()) {
      const std::vector<std::string> found = testing::ScanBytes(scanner, c.bytes, chunk);
      EXPECT_EQ(found, c.references)
          << c.name << " (reads of " << chunk << "): got " << Shown(found);
    }
  }
}

TEST(LiteralReferenceScanner, ReadErrorKeepsTheWholeLinesBeforeIt) {
  LiteralReferenceScanner scanner;
  const std::string bytes = "src=a\r\nsrc=b\r\nsrc=cdef\r\n";
  struct Case {
    std::size_t failAfter;
    std::vector<std::string> references;
  };
  const Case cases[] = {
      {0, {}},
      {5, {}},  // the line "src=a" was not seen to its end
      {7, {"a"}},
      {20, {"a", "b"}},          // "src=cd" is cut short and not scanned
      {23, {"a", "b", "cdef"}},  // the last line ended; its LF never came
  };
  for (const auto& c : cases) {
    MemoryInputFile file(bytes, 4, c.failAfter);
    Recorder recorder;
    EXPECT_FALSE(scanner.Scan(file, recorder)) << c.failAfter;
    EXPECT_EQ(recorder.references, c.references) << c.failAfter;
  }
  MemoryInputFile whole(bytes, 4);
  Recorder recorder;
  EXPECT_TRUE(scanner.Scan(whole, recorder));
}

TEST(LiteralReferenceScanner, ScanLineLeavesTheLineToLaterTokens) {
  // The address filter skips one token's value, not the rest of the line.
  Recorder recorder;
  LiteralReferenceScanner::ScanLine("src=http:x src=y background=http src=z", recorder);
  EXPECT_EQ(recorder.references, (std::vector<std::string>{"y", "z"}));
}

}  // namespace
}  // namespace pagetally::scan
