#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/fs/FileSystem.h"
#include "scan/ReferenceScanner.h"

namespace pagetally::scan {

// What the files that one scan has read told it, by file identity, so that a file that many
// entries name (spellings that differ, links to it) is read once: its references, kept as
// the scanner gave them before any entry's directory part is put in front, and the charset
// that it declares.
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
  std::string Read(fs::InputFile& file, ReferenceScanner& scanner, ReferenceSink& sink);
  void Clear();

 private:
  struct Kept {
    std::string bytes;                 // the references one after another
    std::vector<std::size_t> ends;     // where each ends in `bytes`
    std::vector<std::uint64_t> lines;  // the line of each, when the sink wanted them
    std::string declaredCharset;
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
