// SPDX-License-Identifier: MIT
#include "transfer/TransferSizes.h"

#if PAGETALLY_WITH_BROTLI
#include <brotli/encode.h>
#endif
#include <zlib.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "transfer/CompressedFormat.h"

namespace pagetally::transfer {
namespace {

constexpr std::size_t kChunk = std::size_t{1} << 16;

// Counts the bytes of the gzip member that `gzip -9 -n` writes. GNU gzip's deflate matches
// zlib's at level 9 with the largest window and memory level 9; the header that zlib
// writes for a window of 15 + 16 carries neither name nor time stamp, as -n asks.
class GzipCounter {
 public:
  GzipCounter() {
    ok_ = deflateInit2(&stream_, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) == Z_OK;
  }
  ~GzipCounter() {
    if (ok_) deflateEnd(&stream_);
  }
  GzipCounter(const GzipCounter&) = delete;
  GzipCounter& operator=(const GzipCounter&) = delete;

  bool Add(const char* bytes, std::size_t size) { return Run(bytes, size, Z_NO_FLUSH); }
  std::optional<std::uint64_t> Finish() {
    if (!Run(nullptr, 0, Z_FINISH)) return std::nullopt;
    return stream_.total_out;
  }

 private:
  bool Run(const char* bytes, std::size_t size, int flush) {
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

  z_stream stream_{};
  std::array<Bytef, kChunk> scratch_{};
  bool ok_ = false;
};

#if PAGETALLY_WITH_BROTLI
// The window that the brotli command picks for a file of `length` bytes when given none:
// the smallest from 10 bits up whose reach (its size less 16) covers the file, at most 24.
std::uint32_t BrotliWindowBits(std::uint64_t length) {
  std::uint32_t bits = BROTLI_MIN_WINDOW_BITS;
  while (bits < BROTLI_MAX_WINDOW_BITS && (std::uint64_t{1} << bits) - 16 < length) ++bits;
  return bits;
}

// Counts the bytes of the stream that `brotli -q 11` writes for a file of `length` bytes.
class BrotliCounter {
 public:
  explicit BrotliCounter(std::uint64_t length)
      : state_(BrotliEncoderCreateInstance(nullptr, nullptr, nullptr)) {
    if (!state_) return;
    BrotliEncoderSetParameter(state_.get(), BROTLI_PARAM_QUALITY, 11);
    BrotliEncoderSetParameter(state_.get(), BROTLI_PARAM_LGWIN, BrotliWindowBits(length));
    if (length > 0) {
      const auto hint = static_cast<std::uint32_t>(std::min<std::uint64_t>(length, 1u << 30));
      BrotliEncoderSetParameter(state_.get(), BROTLI_PARAM_SIZE_HINT, hint);
    }
  }

  bool Add(const char* bytes, std::size_t size) {
    return Run(bytes, size, BROTLI_OPERATION_PROCESS);
  }
  std::optional<std::uint64_t> Finish() {
    if (!Run(nullptr, 0, BROTLI_OPERATION_FINISH)) return std::nullopt;
    return total_;
  }

 private:
  bool Run(const char* bytes, std::size_t size, BrotliEncoderOperation operation) {
    if (!state_) return false;
    auto next = reinterpret_cast<const std::uint8_t*>(bytes);
    std::size_t available = size;
    for (;;) {
      std::size_t noOutput = 0;
      if (!BrotliEncoderCompressStream(state_.get(), operation, &available, &next, &noOutput,
                                       nullptr, nullptr)) {
        state_.reset();
        return false;
      }
      // The encoder keeps its output; taking it counts it without a copy.
      std::size_t taken = 0;
      while (BrotliEncoderHasMoreOutput(state_.get())) {
        BrotliEncoderTakeOutput(state_.get(), &taken);
        total_ += taken;
      }
      const bool done = operation == BROTLI_OPERATION_FINISH ? BrotliEncoderIsFinished(state_.get())
                                                             : available == 0;
      if (done) return true;
    }
  }

  struct Destroy {
    void operator()(BrotliEncoderState* state) const { BrotliEncoderDestroyInstance(state); }
  };
  std::unique_ptr<BrotliEncoderState, Destroy> state_;
  std::uint64_t total_ = 0;
};
#else
// A build without Brotli measures no Brotli size (its command refuses to be asked for one).
class BrotliCounter {
 public:
  explicit BrotliCounter(std::uint64_t /*length*/) {}
  bool Add(const char* /*bytes*/, std::size_t /*size*/) { return false; }
  std::optional<std::uint64_t> Finish() { return std::nullopt; }
};
#endif

// Reads into `buffer` until it holds `want` bytes or the file ends; -1 on a failed read.
std::int64_t ReadAtLeast(fs::InputFile& file, char* buffer, std::size_t want) {
  std::size_t have = 0;
  while (have < want) {
    const std::int64_t count = file.Read(buffer + have, want - have);
    if (count < 0) return -1;
    if (count == 0) break;
    have += static_cast<std::size_t>(count);
  }
  return static_cast<std::int64_t>(have);
}

}  // namespace

std::optional<TransferSizes> MeasureTransfer(fs::InputFile& file, std::uint64_t length,
                                             Encodings encodings) {
  TransferSizes sizes;
  std::vector<char> buffer(kChunk);
  // The whole first chunk, not one short read, so that a signature split across reads is
  // still seen.
  std::int64_t count = ReadAtLeast(file, buffer.data(), buffer.size());
  if (count < 0) return std::nullopt;
  sizes.alreadyCompressed = AlreadyCompressedFormat(
      std::string_view(buffer.data(), std::min<std::size_t>(count, kSignatureBytes)));
  if (!sizes.alreadyCompressed.empty() || !encodings.any()) {
    // Sent as it is: its bytes need not be read past the signature.
    sizes.raw = length;
    if (encodings.gzip) sizes.gzip = length;
    if (encodings.br) sizes.br = length;
    return sizes;
  }

  std::optional<GzipCounter> gzip;
  std::optional<BrotliCounter> br;
  if (encodings.gzip) gzip.emplace();
  if (encodings.br) br.emplace(length);
  while (count > 0) {
    const auto size = static_cast<std::size_t>(count);
    sizes.raw += size;
    if (gzip && !gzip->Add(buffer.data(), size)) return std::nullopt;
    if (br && !br->Add(buffer.data(), size)) return std::nullopt;
    count = file.Read(buffer.data(), buffer.size());
    if (count < 0) return std::nullopt;
  }
  if (gzip && !(sizes.gzip = gzip->Finish())) return std::nullopt;
  if (br && !(sizes.br = br->Finish())) return std::nullopt;
  return sizes;
}

std::string_view SizeColumnKey(SizeColumn column) {
  switch (column) {
    case SizeColumn::Gzip:
      return "gzip";
    case SizeColumn::Br:
      return "br";
    case SizeColumn::Raw:
      break;
  }
  return "raw";
}

}  // namespace pagetally::transfer
