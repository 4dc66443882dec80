// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/fs/FileSystem.h"
#include "scan/Reference.h"

namespace pagetally::scan {

// A reference is cut here only so that a run of bytes without a delimiter cannot take the
// scanner's memory without bound. References of real pages, inline data: addresses of
// megabytes among them, are shorter; the document scan keeps them whole (DocumentScan.h).
inline constexpr std::size_t kMaxReferenceLength = std::size_t{16} << 20;

// Receives the references of one file in the order in which they stand in it.
class ReferenceSink {
 public:
  virtual ~ReferenceSink() = default;
  // `reference.text` is at most kMaxReferenceLength bytes; a classic reference never
  // starts with "http".
  virtual void OnReference(const Reference& reference) = 0;

  // A sink that wants to know where each reference stands says so; the scanner then fills
  // in `line` (and `column` where its rules know one). Counting lines costs a pass over
  // every byte, which a plain report does not pay.
  virtual bool WantsLineNumbers() const { return false; }
};

// The file that a scanner is about to read, as the scan knows it.
struct ScannedFile {
  std::string_view name;     // the name it was opened by, in its directory
  std::string_view foundBy;  // the rule that found its entry; empty for the classic rules
  // The directory part that the entries of its references begin with, relative to the
  // scan's directory ("css/", "news\\2001\\"); empty for a file there.
  std::string_view folder;
  // The directory part, in the same terms, that its addresses are relative to: `folder`,
  // except for a file that its referrer includes into its own output (IsIncluded), whose
  // addresses are those of the page that includes it.
  std::string_view addressFolder;
};

// Reads a file to its end and reports every reference that its rules find.
class ReferenceScanner {
 public:
  virtual ~ReferenceScanner() = default;
  // Returns false when a read failed; the references reported up to then stand.
  virtual bool Scan(fs::InputFile& file, const ScannedFile& scanned, ReferenceSink& sink) = 0;
  // A file that the scan knows nothing of.
  bool Scan(fs::InputFile& file, ReferenceSink& sink) { return Scan(file, ScannedFile{}, sink); }
  // Tells apart the readings that one file may get from this scanner by what the scan knows
  // of it (its name, the rule that found it): the references of one reading stand for every
  // other read of the same bytes with the same key. 0 where the bytes alone decide.
  virtual std::uint64_t ReadingKey(const ScannedFile& scanned) const {
    static_cast<void>(scanned);
    return 0;
  }
  // Whether the file, by the rule that found it, becomes part of its referrer's output
  // (a PHP include), so that its addresses are read as its referrer's are.
  virtual bool IsIncluded(const ScannedFile& scanned) const {
    static_cast<void>(scanned);
    return false;
  }
};

}  // namespace pagetally::scan
