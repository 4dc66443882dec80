#pragma once

#include <cstddef>
#include <string_view>

#include "platform/fs/FileSystem.h"

namespace pagetally::scan {

// No file on any supported system has a longer name, so a reference is cut here; the cut
// reference is then reported absent like any other name that no file has.
inline constexpr std::size_t kMaxReferenceLength = 32768;

// Receives the references of one file in the order in which they stand in it.
class ReferenceSink {
 public:
  virtual ~ReferenceSink() = default;
  // `reference` is the text between its opening and its delimiter, at most
  // kMaxReferenceLength bytes, never starting with "http". It may be empty.
  virtual void OnReference(std::string_view reference) = 0;
};

// Reads a file to its end and reports every reference that the five tokens introduce.
class ReferenceScanner {
 public:
  virtual ~ReferenceScanner() = default;
  // Returns false when a read failed; the references reported up to then stand.
  virtual bool Scan(fs::InputFile& file, ReferenceSink& sink) = 0;
};

}  // namespace pagetally::scan
