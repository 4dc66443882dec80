// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "scan/ReferenceScanner.h"

namespace pagetally::scan {

// The reference scanner written to be read: it cuts the file into whole lines and walks
// each line position by position, as the collection rules are stated. It is the yardstick
// that faster scanners are tested against, so it stays plain rather than quick.
//
// Lines end at CR LF or at a CR alone; a lone LF is an ordinary character of the line; the
// last line needs no line end; an empty file has no lines. Bytes are characters.
class LiteralReferenceScanner final : public ReferenceScanner {
 public:
  // `maxReference` is the length at which a reference is cut; tests make it small to reach
  // it cheaply.
  explicit LiteralReferenceScanner(std::size_t maxReference = kMaxReferenceLength)
      : maxReference_(maxReference) {}

  using ReferenceScanner::Scan;
  bool Scan(fs::InputFile& file, const ScannedFile& scanned, ReferenceSink& sink) override;

  // Scans one line (without its line end), the `line`-th of its file, and reports its
  // references in order.
  static void ScanLine(std::string_view temp, ReferenceSink& sink,
                       std::size_t maxReference = kMaxReferenceLength, std::uint64_t line = 1);

 private:
  std::size_t maxReference_;
};

}  // namespace pagetally::scan
