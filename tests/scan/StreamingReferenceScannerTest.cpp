// SPDX-License-Identifier: MIT
#include "scan/StreamingReferenceScanner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "scan/LiteralReferenceScanner.h"
#include "scan/MemoryBudget.h"
#include "tests/scan/ScannerCases.h"
#include "tests/support/InputFiles.h"

// The streaming scanner against the literal one: the shared table, then the same inputs cut
// at every offset, generated input and long lines. Any difference is a fault in one of them.

namespace pagetally::scan {
namespace {

using testing::ScanBytes;
using testsupport::MemoryInputFile;
using namespace std::string_literals;  // a NUL inside a fragment needs a sized literal

class Recorder final : public ReferenceSink {
 public:
  void OnReference(const Reference& reference) override { references.emplace_back(reference.text); }
  std::vector<std::string> references;
};

std::string Shown(const std::string& bytes) {
  std::string text;
  for (const unsigned char c : bytes.substr(0, 120)) {
    if (c >= 32 && c < 127) {
      text += static_cast<char>(c);
    } else {
      static const char kHex[] = "0123456789abcdef";
      text += "\\x";
      text += kHex[c >> 4];
      text += kHex[c & 15];
    }
  }
  if (bytes.size() > 120) text += "...(" + std::to_string(bytes.size()) + " bytes)";
  return text;
}

std::string Shown(const std::vector<std::string>& references) {
  std::string text;
  for (const std::string& r : references) text += "[" + Shown(r) + "] ";
  return text;
}

// Every scanner here cuts references at the case table's cap, so that cases reach it cheaply.
using testing::kCaseCap;

std::vector<std::string> Literal(const std::string& bytes) {
  LiteralReferenceScanner literal(kCaseCap);
  return ScanBytes(literal, bytes, bytes.size() + 1);
}

TEST(StreamingReferenceScanner, CaseTableWithEveryReadSize) {
  // Chunk sizes below, at and above the scanner's look-ahead, and one read for the file.
  for (const std::size_t chunk : {1, 2, 3, 5, 7, 11, 63, 64, 65, 100, 4096, 1 << 20}) {
    StreamingReferenceScanner streaming(chunk, kCaseCap);
    for (const auto& c : testing::ScannerCases()) {
      const std::vector<std::string> found = ScanBytes(streaming, c.bytes, chunk);
      EXPECT_EQ(found, c.references)
          << c.name << " (chunks of " << chunk << "): got " << Shown(found);
    }
  }
}

// Inputs whose tokens, line ends and references are worth cutting at every place.
const std::vector<std::string>& Fragments() {
  static const std::vector<std::string> fragments = {
      "src=SRC=background=BACKGROUND=include (a.gif)",
      "BACKGROUND=include (\"x\")",
      "SRC=src=x",
      "src=src=x",
      "src= src=x",
      "src=\"a\"\r\nsrc='b'\rsrc=c\nsrc=d>",
      "src=\r\nsrc=\r",
      "src=\"\rsrc= \r\nSRC='",
      "src=http://x src=httpd src=htt src=HTTP src=ttp",
      "src=\"http\" src='http' src= http",
      "src=a/src=b/src=\"c\" d",
      "src=abcsrc=\"xyz\"",
      "xinclude (y) src=zinclude (w",
      "src=\0a\xff\x80 src='\xe9'"s,
      "background=",
      "include (",
      "sr\rc=a b\r\nackground=c",
  };
  return fragments;
}

TEST(StreamingReferenceScanner, FragmentsCutAtEveryOffset) {
  // A prefix of every length from 0 to past the chunk moves each byte of the fragment across
  // a chunk boundary; the padding holds no token and no delimiter.
  for (const std::string& fragment : Fragments()) {
    for (const std::size_t chunk : {1, 2, 3, 4, 5, 8, 13, 64, 65, 97}) {
      StreamingReferenceScanner streaming(chunk, kCaseCap);
      for (std::size_t pad = 0; pad <= chunk + 12; ++pad) {
        const std::string bytes = std::string(pad, 'q') + fragment + fragment;
        const std::vector<std::string> expected = Literal(bytes);
        const std::vector<std::string> found = ScanBytes(streaming, bytes, chunk);
        ASSERT_EQ(found, expected) << "input " << Shown(bytes) << " chunks of " << chunk;
      }
    }
  }
}

// Byte soup built from pieces of tokens, delimiters and line ends, with random bytes between.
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
                                                   "(",
                                                   "sr",
                                                   "c=",
                                                   "SR",
                                                   "C=",
                                                   "backgroun",
                                                   "d=",
                                                   "include",
                                                   " (",
                                                   "a",
                                                   "b.gif",
                                                   "../",
                                                   std::string(1, '\0'),
                                                   "\xff"};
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

TEST(StreamingReferenceScanner, GeneratedInputAgreesWithLiteral) {
  std::mt19937 random(20240611);
  StreamingReferenceScanner streaming(16, kCaseCap);
  for (int round = 0; round < 20000; ++round) {
    const std::string bytes = Soup(random, random() % 40);
    const std::vector<std::string> expected = Literal(bytes);
    MemoryInputFile whole(bytes);
    testsupport::RaggedReads file(whole, 1 + random() % 24, static_cast<std::uint32_t>(random()));
    Recorder recorder;
    ASSERT_TRUE(streaming.Scan(file, recorder));
    ASSERT_EQ(recorder.references, expected) << "round " << round << " input " << Shown(bytes);
  }
}

TEST(StreamingReferenceScanner, LongReferencesAndLinesAgreeWithLiteral) {
  const std::size_t cap = kCaseCap;
  const std::string a(cap, 'a');
  const std::vector<std::string> inputs = {
      // Tokens inside a reference that reaches the cap: each later one is cut at its own cap.
      "src=" + a + "src=" + a + "src=" + a + ">",
      "src=" + std::string(cap - 4, 'b') + "src=" + a + "\"",
      // Delimiter exactly at, just before and just after the cap.
      "src=" + a + " next",
      "src=" + a.substr(1) + " src=x",
      "src=" + a + "b src=x",
      // Tokens every few bytes through a long run without a delimiter.
      [] {
        std::string s;
        for (int i = 0; i < 9000; ++i) s += "src=ab";
        return s + ">";
      }(),
      // A long line of LF-separated tags, and an unterminated reference at the end.
      [] {
        std::string s;
        for (int i = 0; i < 5000; ++i) s += "<img src=\"p" + std::to_string(i) + ".gif\">\n";
        return s + "src=" + std::string(70000, 'z');
      }(),
  };
  std::mt19937 random(7);
  for (const std::string& bytes : inputs) {
    const std::vector<std::string> expected = Literal(bytes);
    for (const std::size_t chunk : {7, 4093, 65536, 1 << 20}) {
      StreamingReferenceScanner streaming(chunk, kCaseCap);
      EXPECT_EQ(ScanBytes(streaming, bytes, chunk), expected)
          << Shown(bytes) << " chunks of " << chunk;
    }
    StreamingReferenceScanner streaming(StreamingReferenceScanner::kDefaultChunkSize, kCaseCap);
    MemoryInputFile whole(bytes);
    testsupport::RaggedReads file(whole, 5000, static_cast<std::uint32_t>(random()));
    Recorder recorder;
    streaming.Scan(file, recorder);
    EXPECT_EQ(recorder.references, expected) << Shown(bytes) << " ragged";
  }
}

TEST(StreamingReferenceScanner, OneScannerForManyFiles) {
  // What one file leaves in the buffer must not join the next file's first bytes.
  StreamingReferenceScanner streaming(8, kCaseCap);
  EXPECT_EQ(ScanBytes(streaming, "xxxxxxxxxxxxsrc", 8), std::vector<std::string>{});
  EXPECT_EQ(ScanBytes(streaming, "=a c=b", 8), std::vector<std::string>{});
  EXPECT_EQ(ScanBytes(streaming, "src=\"open", 8), std::vector<std::string>{"open"});
  EXPECT_EQ(ScanBytes(streaming, "x>src=y", 8), std::vector<std::string>{"y"});
}

TEST(StreamingReferenceScanner, ReadErrorReportsOnlyFinishedReferences) {
  // References are reported as soon as their delimiter is seen, so after a failed read the
  // ones reported are the start of the file's list, and one that the failure cut short is
  // never among them.
  const std::string bytes = "src=a>src=bb\r\nsrc=ccc src=dddd\r\nsrc=e";
  const std::vector<std::string> whole = Literal(bytes);
  for (std::size_t failAfter = 0; failAfter < bytes.size(); ++failAfter) {
    StreamingReferenceScanner streaming(3, kCaseCap);
    MemoryInputFile file(bytes, 3, failAfter);
    Recorder recorder;
    EXPECT_FALSE(streaming.Scan(file, recorder)) << failAfter;
    ASSERT_LE(recorder.references.size(), whole.size()) << failAfter;
    for (std::size_t i = 0; i < recorder.references.size(); ++i) {
      EXPECT_EQ(recorder.references[i], whole[i]) << failAfter;
    }
  }
  StreamingReferenceScanner streaming(3, kCaseCap);
  MemoryInputFile file(bytes, 3);
  Recorder recorder;
  EXPECT_TRUE(streaming.Scan(file, recorder));
  EXPECT_EQ(recorder.references, whole);
}

TEST(StreamingReferenceScanner, OpenReferencesPastTheFreeSizeAreHeldInTheBudget) {
  // A reference longer than the free size, read in chunks, is copied out of the buffer as it
  // grows; that copy is what the budget must see, and give back once the file is done.
  constexpr std::size_t kCap = std::size_t{1} << 20;
  constexpr std::size_t kChunk = 64 << 10;
  constexpr std::size_t kFree = detail::RunBuffers::kFreeHeldBytes;
  struct Case {
    const char* name;
    std::size_t length;     // of the long reference
    std::uint64_t room;     // the budget's
    std::uint64_t prepaid;  // what the caller holds for the scan
    bool overBudget;
    bool charged;  // whether the budget was ever held
  };
  const Case cases[] = {
      {"short of the free size", kFree / 2, 1 << 10, 0, false, false},
      {"past it, room", kFree * 3, 64 << 20, 0, false, true},
      {"past it, no room", kFree * 3, kFree / 2, 0, true, false},
      {"past it, prepaid", kFree * 3, kFree / 2, 2 * kCap, false, false},
      {"at the cap", kCap + 5, 64 << 20, 0, false, true},
  };
  for (const Case& c : cases) {
    const std::string bytes = "src=" + std::string(c.length, 'a') + ">src=b>";
    const std::vector<std::string> expected = {std::string(std::min(c.length, kCap), 'a'), "b"};
    MemoryBudget budget(c.room);
    StreamingReferenceScanner streaming(kChunk, kCap);
    streaming.ShareMemory(&budget, c.prepaid);
    try {
      EXPECT_EQ(ScanBytes(streaming, bytes, kChunk), expected) << c.name;
      EXPECT_FALSE(c.overBudget) << c.name;
    } catch (const OverBudget& over) {
      EXPECT_TRUE(c.overBudget) << c.name;
      EXPECT_EQ(over.bytes(), detail::RunBuffers::MostHeldBytes(kCap)) << c.name;
    }
    EXPECT_EQ(budget.peak() > 0, c.charged) << c.name;
    EXPECT_EQ(budget.held(), 0u) << c.name;
    // Whatever the file before left, the next one is read alone.
    EXPECT_EQ(ScanBytes(streaming, "x>src=y>", kChunk), std::vector<std::string>{"y"}) << c.name;
  }
}

// Counts what it is given without keeping it: references that all run to the end of a file
// of open tokens would come to gigabytes.
class Counter final : public ReferenceSink {
 public:
  explicit Counter(bool lines) : lines_(lines) {}
  void OnReference(const Reference& reference) override {
    ++count;
    bytes += reference.text.size();
    lastLine = reference.line;
  }
  bool WantsLineNumbers() const override { return lines_; }
  std::size_t count = 0;
  std::uint64_t bytes = 0;
  std::uint64_t lastLine = 0;

 private:
  bool lines_;
};

TEST(StreamingReferenceScanner, OpenReferenceStartsPastTheFreeSizeAreHeldInTheBudget) {
  // Tokens that no delimiter ends: each opens a reference, and every one stays open to the
  // end of the file. Their starts (and lines) are listed; that list is what the budget must
  // see once it passes the free size.
  constexpr std::size_t kCap = std::size_t{1} << 20;
  constexpr std::size_t kChunk = 64 << 10;
  constexpr std::size_t kFreeStarts = detail::RunBuffers::kFreeOpenBytes / sizeof(std::int64_t);
  struct Case {
    const char* name;
    std::size_t tokens;  // "src=x" each
    bool lines;
    std::uint64_t room;     // the budget's
    std::uint64_t prepaid;  // what the caller holds for the scan
    bool overBudget;
    bool charged;  // whether the open starts were ever held in the budget
  };
  const std::uint64_t most = detail::RunBuffers::MostBytes(kCap, false);
  const std::uint64_t mostWithLines = detail::RunBuffers::MostBytes(kCap, true);
  // At most 1.5 times the free count, so that the file (five bytes a token) stays within the
  // free size of the references' bytes.
  const std::size_t past = kFreeStarts + kFreeStarts / 2;
  const Case cases[] = {
      {"within the free size", kFreeStarts / 2, false, 128 << 10, 0, false, false},
      {"past it, room", past, false, 64 << 20, 0, false, true},
      {"past it with lines, room", kFreeStarts / 2 + 1, true, 64 << 20, 0, false, true},
      {"past it, no room", past, false, 128 << 10, 0, true, false},
      {"past it, prepaid", past, true, 128 << 10, mostWithLines, false, false},
  };
  for (const Case& c : cases) {
    std::string bytes;
    for (std::size_t i = 0; i < c.tokens; ++i) bytes += "src=x";
    MemoryBudget budget(c.room);
    StreamingReferenceScanner streaming(kChunk, kCap);
    streaming.ShareMemory(&budget, c.prepaid);
    Counter counter(c.lines);
    MemoryInputFile file(bytes, kChunk);
    try {
      EXPECT_TRUE(streaming.Scan(file, counter)) << c.name;
      EXPECT_FALSE(c.overBudget) << c.name;
      EXPECT_EQ(counter.count, c.tokens) << c.name;
      // The i-th reference runs from byte 5 i + 4 to the end.
      const std::uint64_t n = c.tokens;
      EXPECT_EQ(counter.bytes, n * bytes.size() - 5 * n * (n - 1) / 2 - 4 * n) << c.name;
      if (c.lines) {
        EXPECT_EQ(counter.lastLine, 1u) << c.name;
      }
    } catch (const OverBudget& over) {
      EXPECT_TRUE(c.overBudget) << c.name;
      EXPECT_EQ(over.bytes(), c.lines ? mostWithLines : most) << c.name;
    }
    // The references' bytes stay within their own free size, so whatever the budget saw was
    // the list of starts.
    EXPECT_EQ(budget.peak() > 0, c.charged) << c.name;
    EXPECT_EQ(budget.held(), 0u) << c.name;
    EXPECT_EQ(ScanBytes(streaming, "x>src=y>", kChunk), std::vector<std::string>{"y"}) << c.name;
  }
}

}  // namespace
}  // namespace pagetally::scan
