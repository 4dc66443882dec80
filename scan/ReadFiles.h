#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/fs/FileSystem.h"
#include "scan/ReferenceScanner.h"

namespace pagetally::scan {

// The references of the files that one scan has read, by file identity, so that a file
// that many entries name (spellings that differ, links to it) is read once. The references
// are kept as the scanner gave them, before any entry's directory part is put in front.
//
// They are kept up to a byte budget; a file whose references would pass it is read again
// each time, as is a file that cannot tell its identity, one whose read failed, and one that
// changed while it was read.
class ReadFiles {
 public:
  static constexpr std::size_t kDefaultBudget = std::size_t{16} << 20;

  explicit ReadFiles(std::size_t budget = kDefaultBudget) : budget_(budget) {}

  // Gives the references of `file` to `sink` in order: those kept from an earlier read of
  // the same file, or else those that `scanner` finds now.
  void Read(fs::InputFile& file, ReferenceScanner& scanner, ReferenceSink& sink);
  void Clear();

 private:
  struct Kept {
    std::string bytes;              // the references one after another
    std::vector<std::size_t> ends;  // where each ends in `bytes`
  };
  struct IdentityHash {
    std::size_t operator()(const fs::FileIdentity& id) const;
  };
  class Recorder;

  std::size_t budget_;
  std::size_t used_ = 0;
  std::unordered_map<fs::FileIdentity, Kept, IdentityHash> kept_;
};

}  // namespace pagetally::scan
