// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/FileSystem.h"
#include "scan/ReferenceScanner.h"

namespace pagetally::scan {

// What one reading of a file gave: its references as the scanner gave them, before any
// entry's directory part is put in front, and the charset that the file declares. A
// reference's rule is kept as a view: rule names are constants that outlive every scan.
struct KeptReferences {
  // One reference, its texts as places in `bytes`.
  struct Reference {
    std::size_t textEnd = 0;     // `text` ends here, starting where the one before ended
    std::size_t writtenEnd = 0;  // `written` follows it up to here
    std::string_view rule;
    std::uint64_t line = 0;
    std::uint64_t column = 0;
    bool external = false;
    bool link = false;
  };

  std::string bytes;  // the texts of the references one after another
  std::vector<Reference> references;
  bool positions = false;  // kept with their lines and columns
  std::string declaredCharset;

  // The memory that keeping one reference costs.
  static std::size_t CostOf(const scan::Reference& reference) {
    return reference.text.size() + reference.written.size() + sizeof(Reference);
  }
  // Whether these can stand for a reading by a sink that does or does not want positions.
  bool Serves(const ReferenceSink& sink) const { return positions || !sink.WantsLineNumbers(); }
  // Gives the references to `sink` in order, as the reading gave them.
  void GiveTo(ReferenceSink& sink) const;
};

// Which reading of which bytes: a file's identity and the scanner's reading key.
struct ReadingOf {
  fs::FileIdentity identity;
  std::uint64_t reading = 0;  // ReferenceScanner::ReadingKey
  friend bool operator==(const ReadingOf&, const ReadingOf&) = default;
};

struct ReadingHash {
  std::size_t operator()(const ReadingOf& key) const;
};

}  // namespace pagetally::scan
