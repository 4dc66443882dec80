// SPDX-License-Identifier: MIT
#include "transfer/SizeCounters.h"

#if PAGETALLY_WITH_BROTLI
#include <brotli/encode.h>
#endif

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <vector>

#include "transfer/BrotliMemory.h"

namespace pagetally::transfer {

GzipCounter::GzipCounter(int level) {
  const int status = deflateInit2(&stream_, level, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  ok_ = status == Z_OK;
  outOfMemory_ = status == Z_MEM_ERROR;
}

GzipCounter::~GzipCounter() {
  if (ok_) deflateEnd(&stream_);
}

std::optional<std::uint64_t> GzipCounter::Finish() {
  if (!Run(nullptr, 0, Z_FINISH)) return std::nullopt;
  return stream_.total_out;
}

bool GzipCounter::Run(const char* bytes, std::size_t size, int flush) {
  if (!ok_) return false;
  stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes));
  stream_.avail_in = static_cast<uInt>(size);
  int status = Z_OK;
  do {
    stream_.next_out = scratch_.data();
    stream_.avail_out = static_cast<uInt>(scratch_.size());
    status = deflate(&stream_, flush);
    if (status == Z_STREAM_ERROR) return ok_ = false;
  } while (stream_.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
  return true;
}

std::uint32_t BrotliWindowBits(std::uint64_t length) {
  // BROTLI_MIN_WINDOW_BITS and BROTLI_MAX_WINDOW_BITS, as the format defines them.
  constexpr std::uint32_t kMinBits = 10;
  constexpr std::uint32_t kMaxBits = 24;
  std::uint32_t bits = kMinBits;
  while (bits < kMaxBits && (std::uint64_t{1} << bits) - 16 < length) ++bits;
  return bits;
}

#if PAGETALLY_WITH_BROTLI
struct BrotliCounter::State {
  explicit State(scan::MemoryBudget::Hold* hold) : memory(hold) {}
  ~State() {
    // An encoder left inside a call is not destroyed by the library: its blocks go with
    // `memory`.
    if (encoder) BrotliEncoderDestroyInstance(encoder);
  }
  BrotliMemory memory;
  BrotliEncoderState* encoder =
      BrotliEncoderCreateInstance(&BrotliMemory::Allocate, &BrotliMemory::Free, &memory);
};

namespace {

// One call into the encoder, left by a jump when its memory runs out (BrotliMemory): false
// then, and `outOfMemory` is set. Nothing here has a destructor for the jump to skip.
bool Compress(BrotliMemory& memory, BrotliEncoderState* encoder, BrotliEncoderOperation operation,
              std::size_t* available, const std::uint8_t** next, bool* outOfMemory) {
  if (setjmp(memory.jump) != 0) {
    *outOfMemory = true;
    return false;
  }
  memory.SetArmed(true);
  std::size_t noOutput = 0;
  const bool done =
      BrotliEncoderCompressStream(encoder, operation, available, next, &noOutput, nullptr, nullptr);
  memory.SetArmed(false);
  return done;
}

}  // namespace

BrotliCounter::BrotliCounter(std::uint64_t length, int quality, scan::MemoryBudget::Hold* memory)
    : state_(new State(memory)) {
  if (!state_->encoder) {
    outOfMemory_ = true;  // its creation allocates, and nothing else fails there
    return;
  }
  BrotliEncoderState* encoder = state_->encoder;
  BrotliEncoderSetParameter(encoder, BROTLI_PARAM_QUALITY, static_cast<std::uint32_t>(quality));
  BrotliEncoderSetParameter(encoder, BROTLI_PARAM_LGWIN, BrotliWindowBits(length));
  if (length > 0) {
    const auto hint = static_cast<std::uint32_t>(std::min<std::uint64_t>(length, 1u << 30));
    BrotliEncoderSetParameter(encoder, BROTLI_PARAM_SIZE_HINT, hint);
  }
}

BrotliCounter::~BrotliCounter() {
  delete state_;
}

std::optional<std::uint64_t> BrotliCounter::Finish() {
  if (!Run(nullptr, 0, true)) return std::nullopt;
  return total_;
}

bool BrotliCounter::Run(const char* bytes, std::size_t size, bool finish) {
  if (!state_ || !state_->encoder) return false;
  BrotliEncoderState* encoder = state_->encoder;
  const BrotliEncoderOperation operation =
      finish ? BROTLI_OPERATION_FINISH : BROTLI_OPERATION_PROCESS;
  auto next = reinterpret_cast<const std::uint8_t*>(bytes);
  std::size_t available = size;
  for (;;) {
    if (!Compress(state_->memory, encoder, operation, &available, &next, &outOfMemory_)) {
      // Left inside the call, the encoder is not to be called again, not even to destroy it.
      if (outOfMemory_) state_->encoder = nullptr;
      delete state_;
      state_ = nullptr;
      return false;
    }
    // The encoder keeps its output; taking it counts it without a copy.
    std::size_t taken = 0;
    while (BrotliEncoderHasMoreOutput(encoder)) {
      BrotliEncoderTakeOutput(encoder, &taken);
      total_ += taken;
    }
    const bool done = finish ? BrotliEncoderIsFinished(encoder) : available == 0;
    if (done) return true;
  }
}
#else
BrotliCounter::BrotliCounter(std::uint64_t /*length*/, int /*quality*/,
                             scan::MemoryBudget::Hold* /*memory*/) {}
BrotliCounter::~BrotliCounter() = default;
std::optional<std::uint64_t> BrotliCounter::Finish() {
  return std::nullopt;
}
bool BrotliCounter::Run(const char* /*bytes*/, std::size_t /*size*/, bool /*finish*/) {
  return false;
}
#endif

std::uint64_t EncoderMemory(std::uint64_t length, bool gzip, int brQuality) {
  constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
  std::uint64_t bytes = gzip ? kMiB : 0;  // deflate's window, hash chains and output
  if (brQuality > 0) {
    const std::uint64_t window = std::uint64_t{1} << BrotliWindowBits(length);
    if (brQuality >= 10) {
      // The peak follows the first 256 KiB of input (the matches found for each byte of a
      // block, about 80 bytes a byte) and the window (the tree and ring buffer, 10 to 12.5
      // bytes a byte), whatever the bytes are: measured 0.7, 5.2, 17.9, 22.8, 27.8, 39,
      // 62-70 and 98-122 MiB for 2 K, 64 K, 230 K, 270 K, 530 K, 1.1 M, 2.1-3.5 M and
      // 4 MiB of scripts, style sheets, text, base64 and machine code. Too much here keeps
      // encoders that would fit waiting; too little only makes one grow its hold.
      constexpr std::uint64_t kMatchedPrefix = std::uint64_t{256} << 10;
      bytes += kMiB + 84 * std::min(length, kMatchedPrefix) + 13 * window;
    } else {
      // Hash tables beside the window: 34, 40, 63, 77 and 84 MiB measured for 4.2, 6, 8,
      // 16 and 32 MiB at quality 5.
      bytes += 4 * window + 2 * std::min(length, window) + 4 * kMiB;
    }
  }
  return bytes;
}

namespace {

constexpr std::size_t kZeroSample = std::size_t{8} << 20;

// Bytes per zero byte, from the count of a long run of zeros less that of none.
template <class Counter>
double RateOfZeros(Counter&& empty, Counter&& full) {
  const std::vector<char> zeros(std::size_t{1} << 20, '\0');
  for (std::size_t done = 0; done < kZeroSample; done += zeros.size()) {
    if (!full.Add(zeros.data(), zeros.size())) return 1.0;
  }
  const std::optional<std::uint64_t> none = empty.Finish();
  const std::optional<std::uint64_t> some = full.Finish();
  if (!none || !some) return 1.0;
  return static_cast<double>(*some - std::min(*some, *none)) / kZeroSample;
}

std::uint64_t CostAt(double rate, std::uint64_t count) {
  return static_cast<std::uint64_t>(std::ceil(rate * static_cast<double>(count)));
}

}  // namespace

std::uint64_t GzipCostOfZeros(std::uint64_t count) {
  if (count == 0) return 0;
  static const double rate = RateOfZeros(GzipCounter(), GzipCounter());
  return CostAt(rate, count);
}

std::uint64_t BrotliCostOfZeros(std::uint64_t count, int quality) {
  if (count == 0) return 0;
  static std::mutex lock;
  static std::map<int, double> rates;
  double rate = 0;
  {
    const std::lock_guard<std::mutex> hold(lock);
    auto known = rates.find(quality);
    if (known == rates.end()) {
      known = rates
                  .emplace(quality, RateOfZeros(BrotliCounter(kZeroSample, quality),
                                                BrotliCounter(kZeroSample, quality)))
                  .first;
    }
    rate = known->second;
  }
  return CostAt(rate, count);
}

}  // namespace pagetally::transfer
