// SPDX-License-Identifier: MIT
// The reference scanners on any bytes. The literal scanner's references must keep the rules
// that every later step relies on, and the streaming scanner must find exactly the same
// references in the same order, whatever its chunk size and however the reads fall, also
// when it runs again on the buffer that its previous file left.
//
// Input: a control byte (bits 0-3 the streaming chunk size, bits 4-6 the most bytes a read
// hands out, bit 7 stretch mode), a seed byte for the read sizes, then the document. In
// stretch mode the document begins with a fill byte and two bytes that choose a length
// (kFills), and the fill stands that many times between the first and second half of the
// rest, so that small inputs reach references and lines past every length limit. A fill
// of zero bytes is a hole that the streaming scanner may skip. The same bytes are also
// searched in stretches by several threads (the seed's top bits choose the stretch size,
// its low bits the warm-up before each stretch).

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzInputFile.h"
#include "platform/fs/LineReader.h"
#include "scan/ChunkedReferenceScan.h"
#include "scan/LiteralReferenceScanner.h"
#include "scan/ReferenceScanner.h"
#include "scan/StreamingReferenceScanner.h"

namespace {

using namespace pagetally;

constexpr std::array<std::size_t, 16> kChunkSizes = {1,  2,  3,  4,   5,   7,    11,    16,
                                                     63, 64, 65, 100, 255, 4096, 65536, 262144};
constexpr std::array<std::size_t, 8> kMostPerRead = {0, 1, 2, 3, 7, 64, 1000, 70000};
// Stretches of a file searched by several threads, and the warm-ups before them: from
// shorter than a token's look-ahead to more than the file.
constexpr std::array<std::size_t, 8> kStretches = {1, 7, 64, 100, 333, 4096, 65536, 1 << 20};
constexpr std::array<std::size_t, 4> kWarmUps = {0, 16, 100, 4096};
constexpr std::size_t kLeastStretchedRead = 64;
// Both scanners cut references at this cap, far below the program's own, so that fills
// reach it at a fuzzer's pace.
constexpr std::size_t kCap = 8192;
// Fill lengths, to which the next byte adds up to 255: up to and past the reference cap
// and twice the cap, where the streaming scanner drops the bytes it holds, and a line
// longer than a block of the literal scanner's line reader. The literal scanner costs the
// fill's length five times over, so fills stay few and no longer.
constexpr std::array<std::uint64_t, 8> kFills = {0,    1000,           kCap - 256, kCap - 68,
                                                 kCap, 2 * kCap - 256, 2 * kCap,   8 * kCap};
static_assert(kFills.back() >= fs::LineReader::kBlockSize);

// Where a reference's state turns, counted from its start: the cut at the cap, and twice
// the cap, where the streaming scanner drops the bytes it holds. Deep inside the fill, away
// from them, reads are passed on whole.
constexpr std::array<std::uint64_t, 2> kTurns = {kCap, 2 * kCap};
constexpr std::uint64_t kRaggedReach = 1024;

class Recorder final : public scan::ReferenceSink {
 public:
  void OnReference(const scan::Reference& reference) override {
    references.emplace_back(reference.text);
  }
  std::vector<std::string> references;
};

[[noreturn]] void Fail(const char* what, std::size_t index) {
  std::fprintf(stderr, "reference scan: %s (reference %zu)\n", what, index);
  std::abort();
}

void CheckReferenceRules(const std::vector<std::string>& references) {
  for (std::size_t i = 0; i < references.size(); ++i) {
    const std::string& r = references[i];
    if (r.size() > kCap) Fail("longer than the cap", i);
    if (r.starts_with("http")) Fail("starts with http", i);
    // No delimiter and no line end can stand inside a reference: it ends at the first.
    if (r.find_first_of(std::string_view(" \"'>)\r", 6)) != std::string::npos) {
      Fail("holds a delimiter or a carriage return", i);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t control = data[0];
  const std::uint32_t seed = data[1];
  std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);

  const std::optional<fuzz::Stretch> stretch =
      fuzz::DecodeStretch((control & 0x80) != 0, rest, kFills);
  if (!stretch) return 0;
  const auto [head, fill, fillCount, tail] = *stretch;

  Recorder literal;
  {
    fuzz::StretchedFile file(head, fill, fillCount, tail);
    scan::LiteralReferenceScanner scanner(kCap);
    if (!scanner.Scan(file, literal)) Fail("literal scan failed on a readable file", 0);
  }
  CheckReferenceRules(literal.references);

  // The same scanner twice: the second scan starts on the buffer that the first left.
  const fuzz::WholeReads whole(*stretch, kTurns, kRaggedReach);
  scan::StreamingReferenceScanner scanner(kChunkSizes[control & 15], kCap);
  for (int round = 0; round < 2; ++round) {
    Recorder streaming;
    fuzz::StretchedFile file(head, fill, fillCount, tail);
    fuzz::RaggedNearTurns reads(file, kMostPerRead[(control >> 4) & 7], seed + round, whole);
    if (!scanner.Scan(reads, streaming)) Fail("streaming scan failed on a readable file", 0);
    if (streaming.references.size() != literal.references.size()) {
      std::fprintf(stderr, "streaming found %zu references, literal %zu\n",
                   streaming.references.size(), literal.references.size());
      std::abort();
    }
    for (std::size_t i = 0; i < literal.references.size(); ++i) {
      if (streaming.references[i] != literal.references[i]) {
        Fail("streaming differs from literal", i);
      }
    }
  }
  Recorder chunked;
  {
    fuzz::StretchedFile file(head, fill, fillCount, tail);
    std::string bytes(static_cast<std::size_t>(file.size()), '\0');
    if (file.Read(bytes.data(), bytes.size()) != static_cast<std::int64_t>(bytes.size())) {
      Fail("stretched file is short", 0);
    }
    const std::uint64_t length = bytes.size();
    fuzz::ChunkedNearTurns memory(std::move(bytes), kMostPerRead[(control >> 4) & 7] + 1, whole);
    scan::ChunkedScanPlan plan;
    // At most a few dozen stretches, so that a stretched input costs a few scans of itself.
    plan.stretch = std::max<std::uint64_t>(kStretches[(seed >> 5) & 7], length / 32);
    plan.warmUp = kWarmUps[seed & 3];
    // Reads of every size on short inputs; on a stretched one at least kLeastStretchedRead:
    // a byte at a time, these scans of a 64 KB fill took most of such an input's time, and
    // the streaming scan above reads the same fill in every size.
    plan.read = (control & 0x80) != 0 ? std::max(kChunkSizes[control & 15], kLeastStretchedRead)
                                      : kChunkSizes[control & 15];
    plan.maxReference = kCap;
    plan.threads = 1 + (seed >> 2) % 3;
    scan::detail::RunBuffers buffers;
    if (!scan::ScanInChunks(memory, length, chunked, plan, buffers)) {
      Fail("chunked scan failed on a readable file", 0);
    }
  }
  if (chunked.references != literal.references) Fail("stretches differ from literal", 0);
  return 0;
}
