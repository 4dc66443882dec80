// SPDX-License-Identifier: MIT
#include "transfer/TransferSizes.h"

#include <algorithm>
#include <vector>

#include "transfer/CompressedFormat.h"
#include "transfer/SizeCounters.h"

namespace pagetally::transfer {
namespace {

constexpr std::size_t kChunk = std::size_t{1} << 16;

// Reads into `buffer` until it holds `want` bytes or the file ends, skipping holes (whose
// bytes are added to `holes`); -1 on a failed read.
std::int64_t ReadAtLeast(fs::InputFile& file, char* buffer, std::size_t want,
                         std::uint64_t& holes) {
  std::size_t have = 0;
  while (have < want) {
    holes += file.SkipHole();
    const std::int64_t count = file.Read(buffer + have, want - have);
    if (count < 0) return -1;
    if (count == 0) break;
    have += static_cast<std::size_t>(count);
  }
  return static_cast<std::int64_t>(have);
}

// Whether a block measures as incompressible: deflate at its fastest saves under 1%.
// Random bytes, encrypted or compressed data without a known signature.
bool MeasuresIncompressible(const char* bytes, std::size_t size) {
  GzipCounter probe(1);
  if (!probe.Add(bytes, size)) return false;
  const std::optional<std::uint64_t> packed = probe.Finish();
  return packed && *packed * 100 >= std::uint64_t{size} * 99;
}

TransferSizes SentAsItIs(std::uint64_t length, Encodings encodings) {
  TransferSizes sizes;
  sizes.raw = length;
  if (encodings.gzip) sizes.gzip = length;
  if (encodings.br) sizes.br = length;
  return sizes;
}

}  // namespace

int BrotliQualityFor(std::uint64_t length) {
  return length > kBrotliQuality11Limit ? kLongFileBrotliQuality : 11;
}

std::optional<TransferSizes> MeasureTransfer(fs::InputFile& file, std::uint64_t length,
                                             Encodings encodings, scan::MemoryBudget* budget,
                                             bool alone) {
  // A long file's first block is read whole, to be probed; a short one's first chunk.
  const bool probe = encodings.any() && length > kIncompressibleProbe;
  std::vector<char> buffer(probe ? kIncompressibleProbe : kChunk);
  std::uint64_t holes = 0;
  // The whole first block, not one short read, so that a signature split across reads is
  // still seen.
  std::int64_t count = ReadAtLeast(file, buffer.data(), buffer.size(), holes);
  if (count < 0) return std::nullopt;
  const std::string_view format = AlreadyCompressedFormat(
      std::string_view(buffer.data(), std::min<std::size_t>(count, kSignatureBytes)));
  if (!format.empty() || !encodings.any()) {
    // Sent as it is: its bytes need not be read past the signature.
    TransferSizes sizes = SentAsItIs(length, encodings);
    sizes.alreadyCompressed = format;
    return sizes;
  }
  if (probe && count > 0 &&
      MeasuresIncompressible(buffer.data(), static_cast<std::size_t>(count))) {
    TransferSizes sizes = SentAsItIs(length, encodings);
    sizes.incompressible = true;
    return sizes;
  }

  TransferSizes sizes;
  sizes.brQuality = BrotliQualityFor(length);
  const std::uint64_t need =
      EncoderMemory(length, encodings.gzip, encodings.br ? sizes.brQuality : 0);
  scan::MemoryBudget::Hold held =
      budget ? budget->Take(alone ? budget->limit() : need) : scan::MemoryBudget::Hold();
  std::optional<GzipCounter> gzip;
  std::optional<BrotliCounter> br;
  if (encodings.gzip) gzip.emplace();
  if (encodings.br) br.emplace(length, sizes.brQuality, budget && !alone ? &held : nullptr);
  const auto outOfMemory = [&] {
    TransferSizes unmeasured = SentAsItIs(length, encodings);
    unmeasured.outOfMemory = true;
    return unmeasured;
  };
  const auto failed = [&] { return (gzip && gzip->outOfMemory()) || (br && br->outOfMemory()); };
  if (failed()) return outOfMemory();
  while (count > 0) {
    const auto size = static_cast<std::size_t>(count);
    sizes.raw += size;
    if ((gzip && !gzip->Add(buffer.data(), size)) || (br && !br->Add(buffer.data(), size))) {
      if (failed()) return outOfMemory();
      return std::nullopt;
    }
    count = ReadAtLeast(file, buffer.data(), std::min(buffer.size(), kChunk), holes);
    if (count < 0) return std::nullopt;
  }
  if ((gzip && !(sizes.gzip = gzip->Finish())) || (br && !(sizes.br = br->Finish()))) {
    if (failed()) return outOfMemory();
    return std::nullopt;
  }
  if (holes > 0) {
    sizes.holeBytes = holes;
    sizes.raw += holes;
    if (sizes.gzip) *sizes.gzip += GzipCostOfZeros(holes);
    if (sizes.br) *sizes.br += BrotliCostOfZeros(holes, sizes.brQuality);
  }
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
