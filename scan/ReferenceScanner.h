#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/fs/FileSystem.h"

namespace pagetally::scan {

// A reference is cut here only so that a run of bytes without a delimiter cannot take the
// scanner's memory without bound. References of real pages, inline data: addresses of
// megabytes among them, are shorter; the document scan keeps them whole (DocumentScan.h).
inline constexpr std::size_t kMaxReferenceLength = std::size_t{16} << 20;

// Receives the references of one file in the order in which they stand in it.
class ReferenceSink {
 public:
  virtual ~ReferenceSink() = default;
  // `reference` is the text between its opening and its delimiter, at most
  // kMaxReferenceLength bytes, never starting with "http". It may be empty.
  virtual void OnReference(std::string_view reference) = 0;

  // A sink that wants to know where each reference stands says so; the scanner then calls
  // OnReferenceOnLine instead of OnReference. Counting lines costs a pass over every byte,
  // which a plain report does not pay.
  virtual bool WantsLineNumbers() const { return false; }
  // `line` is the 1-based line that holds the reference's token, lines ending at CR LF or
  // at a lone CR (a lone LF is part of its line).
  virtual void OnReferenceOnLine(std::string_view reference, std::uint64_t line) {
    static_cast<void>(line);
    OnReference(reference);
  }
};

// Reads a file to its end and reports every reference that the five tokens introduce.
class ReferenceScanner {
 public:
  virtual ~ReferenceScanner() = default;
  // Returns false when a read failed; the references reported up to then stand.
  virtual bool Scan(fs::InputFile& file, ReferenceSink& sink) = 0;
};

}  // namespace pagetally::scan
