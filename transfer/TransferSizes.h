// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/fs/FileSystem.h"

namespace pagetally::transfer {

// The encodings a server may send a file in, besides its own bytes.
struct Encodings {
  bool gzip = false;
  bool br = false;
  bool any() const { return gzip || br; }
};

// Which size of a file or page is meant: its bytes as they are, or what it costs to send
// in one of the encodings. Budgets are checked on one of them.
enum class SizeColumn { Raw, Gzip, Br };
// "raw", "gzip" or "br", as the command line and the machine formats name it.
std::string_view SizeColumnKey(SizeColumn column);

// What one file costs to send.
//
// `gzip` is the length of the whole gzip member that `gzip -9 -n` writes for the bytes:
// the 10-byte header (no name, no time stamp), the deflate data at level 9 and the 8-byte
// trailer, which is what travels with "Content-Encoding: gzip". `br` is the length of the
// Brotli stream that `brotli -q 11` writes for a file of that length; Brotli has no
// header of its own beyond the stream. A file in an already-compressed format is sent as
// it is: both columns then hold its own length and `alreadyCompressed` names the format.
struct TransferSizes {
  std::uint64_t raw = 0;
  std::optional<std::uint64_t> gzip;  // set when asked for
  std::optional<std::uint64_t> br;
  std::string_view alreadyCompressed;  // empty unless the signature names a format
};

// Reads `file` to its end and measures it in each of `encodings`. `length` is the file's
// length as measured before, which chooses the Brotli window as the brotli command does.
// None when a read fails.
std::optional<TransferSizes> MeasureTransfer(fs::InputFile& file, std::uint64_t length,
                                             Encodings encodings);

}  // namespace pagetally::transfer
