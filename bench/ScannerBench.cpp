// SPDX-License-Identifier: MIT
// The reference scanners alone, on bytes in memory, against plain passes over the same
// buffer: memchr for "=" (the byte that most tokens end in) and the copy that reading costs.
// Two inputs: random bytes (a picture) and HTML-like text with references.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "scan/LiteralReferenceScanner.h"
#include "scan/StreamingReferenceScanner.h"
#include "scan/TokenEndSearch.h"

namespace {

using namespace pagetally;

constexpr std::size_t kBytes = 64 * 1024 * 1024;

const std::string& RandomBytes() {
  static const std::string bytes = [] {
    std::string b(kBytes, '\0');
    std::mt19937_64 random(1);
    for (std::size_t i = 0; i < b.size(); i += 8) {
      const std::uint64_t word = random();
      std::memcpy(b.data() + i, &word, 8);
    }
    return b;
  }();
  return bytes;
}

const std::string& HtmlBytes() {
  static const std::string bytes = [] {
    std::string b;
    std::mt19937 random(2);
    while (b.size() < kBytes) {
      b += "<p class=\"c" + std::to_string(random() % 9) + "\" id=\"d" +
           std::to_string(random() % 99) + "\">lorem ipsum dolor sit amet, page weight</p>\r\n";
      b += "<img src=\"img/p" + std::to_string(random() % 500) + ".gif\" alt=\"x\">\r\n";
      if (random() % 4 == 0) b += "<td background='bg.png'>include (\"menu.inc\")</td>\r\n";
    }
    b.resize(kBytes);
    return b;
  }();
  return bytes;
}

const std::string& Input(int which) {
  return which == 0 ? RandomBytes() : HtmlBytes();
}

// Hands out the bytes in reads of the scanner's own size, as a file in the page cache would.
class MemoryFile final : public fs::InputFile {
 public:
  explicit MemoryFile(const std::string& bytes) : bytes_(bytes) {}
  std::int64_t Read(char* buffer, std::size_t size) override {
    const std::size_t count = std::min(size, bytes_.size() - offset_);
    std::memcpy(buffer, bytes_.data() + offset_, count);
    offset_ += count;
    return static_cast<std::int64_t>(count);
  }

 private:
  const std::string& bytes_;
  std::size_t offset_ = 0;
};

class CountingSink final : public scan::ReferenceSink {
 public:
  void OnReference(const scan::Reference& reference) override {
    bytes += reference.text.size() + 1;
  }
  std::size_t bytes = 0;
};

void Finish(benchmark::State& state, const std::string& input) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(input.size()));
  state.SetLabel(state.range(0) == 0 ? "random" : "html");
}

// A whole scan of the input through one of the two scanners.
template <class Scanner>
void BM_Scanner(benchmark::State& state) {
  const std::string& input = Input(static_cast<int>(state.range(0)));
  Scanner scanner;
  for (auto _ : state) {
    MemoryFile file(input);
    CountingSink sink;
    scanner.Scan(file, sink);
    benchmark::DoNotOptimize(sink.bytes);
  }
  Finish(state, input);
}

// The search for token ends alone, in place, without reads.
void BM_TokenEndSearch(benchmark::State& state) {
  const std::string& input = Input(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::size_t hits = 0;
    const char* last = input.data() + input.size();
    for (const char* p = input.data() + 1; (p = scan::FindTokenEndCandidate(p, last)) != last;
         ++p) {
      ++hits;
    }
    benchmark::DoNotOptimize(hits);
  }
  Finish(state, input);
}

// A plain memchr pass: every "=" in the buffer, in place.
void BM_MemchrPass(benchmark::State& state) {
  const std::string& input = Input(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::size_t hits = 0;
    const char* p = input.data();
    const char* last = p + input.size();
    while ((p = static_cast<const char*>(
                std::memchr(p, '=', static_cast<std::size_t>(last - p)))) != nullptr) {
      ++hits;
      ++p;
    }
    benchmark::DoNotOptimize(hits);
  }
  Finish(state, input);
}

// What the reads cost: the same buffer copied out in scanner-sized chunks.
void BM_ReadCopyOnly(benchmark::State& state) {
  const std::string& input = Input(static_cast<int>(state.range(0)));
  std::vector<char> buffer(scan::StreamingReferenceScanner::kDefaultChunkSize);
  for (auto _ : state) {
    MemoryFile file(input);
    while (file.Read(buffer.data(), buffer.size()) > 0) benchmark::ClobberMemory();
  }
  Finish(state, input);
}

BENCHMARK(BM_Scanner<scan::StreamingReferenceScanner>)
    ->Name("BM_StreamingScanner")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scanner<scan::LiteralReferenceScanner>)
    ->Name("BM_LiteralScanner")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TokenEndSearch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemchrPass)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCopyOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
