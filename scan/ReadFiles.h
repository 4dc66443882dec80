// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/fs/FileSystem.h"
#include "scan/ReferenceScanner.h"

namespace pagetally::scan {

// What the files that one scan has read told it, by file identity and reading, so that a
// file that many entries name (spellings that differ, links to it) is read once: its
// references, kept as the scanner gave them before any entry's directory part is put in
// front, and the charset that it declares. A reference's rule is kept as a view: rule names
// are constants that outlive every scan.
//
// They are kept up to a byte budget; a file whose references would pass it is read again
// each time, as is a file that cannot tell its identity, one whose read failed, and one that
// changed while it was read.
class ReadFiles {
 public:
  static constexpr std::size_t kDefaultBudget = std::size_t{16} << 20;

  explicit ReadFiles(std::size_t budget = kDefaultBudget) : budget_(budget) {}

  // Gives the references of `file` to `sink` in order and returns the charset that the file
  // declares (DeclaredCharset): what an earlier read of the same file found, or else what
  // `scanner` and the file's head give now.
  std::string Read(fs::InputFile& file, const ScannedFile& scanned, ReferenceScanner& scanner,
                   ReferenceSink& sink);
  void Clear();

 private:
  // One reference, its texts as places in Kept::bytes.
  struct KeptReference {
    std::size_t textEnd = 0;     // `text` ends here, starting where the one before ended
    std::size_t writtenEnd = 0;  // `written` follows it up to here
    std::string_view rule;
    std::uint64_t line = 0;
    std::uint64_t column = 0;
    bool external = false;
    bool link = false;
  };
  struct Kept {
    std::string bytes;  // the texts of the references one after another
    std::vector<KeptReference> references;
    bool positions = false;  // kept with their lines and columns
    std::string declaredCharset;
  };
  struct Key {
    fs::FileIdentity identity;
    int reading = 0;  // ReferenceScanner::ReadingKey
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const;
  };
  class Recorder;

  std::size_t budget_;
  std::size_t used_ = 0;
  std::unordered_map<Key, Kept, KeyHash> kept_;
};

}  // namespace pagetally::scan
