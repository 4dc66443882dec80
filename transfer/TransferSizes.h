// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/fs/FileSystem.h"
#include "scan/MemoryBudget.h"

namespace pagetally::transfer {

// The encodings a server may send a file in, besides its own bytes.
struct Encodings {
  bool gzip = false;
  bool br = false;
  bool any() const { return gzip || br; }
};

// Brotli is measured at quality 11, as for files made ahead of time, up to this length;
// a longer file at kLongFileBrotliQuality, since quality 11 takes seconds per MiB and
// a window-sized tree of memory.
inline constexpr std::uint64_t kBrotliQuality11Limit = std::uint64_t{4} << 20;
inline constexpr int kLongFileBrotliQuality = 5;
// A file longer than this whose first this many bytes do not compress counts as sent as
// it is, unread past them. Shorter files are measured whole.
inline constexpr std::size_t kIncompressibleProbe = std::size_t{1} << 20;

// Which size of a file or page is meant: its bytes as they are, or what it costs to send
// in one of the encodings. Budgets are checked on one of them.
enum class SizeColumn { Raw, Gzip, Br };
// "raw", "gzip" or "br", as the command line and the machine formats name it.
std::string_view SizeColumnKey(SizeColumn column);

// What one file costs to send.
//
// `gzip` is the length of the whole gzip member that zlib writes at level 9 for the bytes,
// as a web server compresses them (within one percent of `gzip -9 -n`, whose deflate may
// end its blocks elsewhere): the 10-byte header (no name, no time stamp), the deflate data
// and the 8-byte trailer, which is what travels with "Content-Encoding: gzip". `br` is the length of the
// Brotli stream that `brotli -q 11` writes for a file of that length (`brQuality` when the
// file is longer than kBrotliQuality11Limit); Brotli has no header of its own beyond the
// stream. A file in an already-compressed format is sent as it is: both columns then hold
// its own length and `alreadyCompressed` names the format; so is a long file whose first
// block does not compress (`incompressible`).
struct TransferSizes {
  std::uint64_t raw = 0;
  std::optional<std::uint64_t> gzip;  // set when asked for
  std::optional<std::uint64_t> br;
  std::string_view alreadyCompressed;  // empty unless the signature names a format
  bool incompressible = false;
  // The encoders could not have the memory that they need, from the system or from the
  // run's budget: each asked column holds the file's own length, as if it were sent as it
  // is, and the report says that it was not measured.
  bool outOfMemory = false;
  int brQuality = 11;
  // Bytes in holes of a sparse file: not read, each column counts them at the rate of a
  // long run of zeros.
  std::uint64_t holeBytes = 0;
};

// The Brotli quality for a file of `length` bytes.
int BrotliQualityFor(std::uint64_t length);

// Reads `file` to its end and measures it in each of `encodings`. `length` is the file's
// length as measured before, which chooses the Brotli window as the brotli command does,
// and the quality. None when a read fails. With a budget, the encoders' memory is held
// in it while they run: what they are likely to need is taken before they start, and what
// they need past that only while the budget has it free, else they stop out of memory.
// `alone`: the encoders wait until they may hold all that the budget can give, and need
// no more of it, to measure a file that ran out of memory beside others.
std::optional<TransferSizes> MeasureTransfer(fs::InputFile& file, std::uint64_t length,
                                             Encodings encodings,
                                             scan::MemoryBudget* budget = nullptr,
                                             bool alone = false);

}  // namespace pagetally::transfer
