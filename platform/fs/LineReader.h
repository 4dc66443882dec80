#pragma once

// Cuts a file into text lines the way the scanned documents are read: a line ends at
// CR LF or at a lone CR; a lone LF is an ordinary character inside the line; the
// end-of-line characters are not part of the line; the last line needs no line end; an
// empty file has no lines. The file is read in large blocks.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/fs/FileSystem.h"

namespace pagetally::fs {

class LineReader {
 public:
  static constexpr std::size_t kBlockSize = 64 * 1024;

  explicit LineReader(InputFile& file) : file_(file) {}

  // The next line into `line`. False at the end of the file or after a read error;
  // Failed() tells the two apart. A line cut short by a read error is not given.
  bool Next(std::string& line);

  // The end-of-file test: true when no further line can be read. May read ahead.
  bool AtEnd();

  // Whether reading stopped because the file could not be read.
  bool Failed() const { return failed_; }

 private:
  // Reads the next block; false at end of file or on error.
  bool Fill();

  InputFile& file_;
  std::vector<char> buffer_ = std::vector<char>(kBlockSize);
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
  bool failed_ = false;
};

}  // namespace pagetally::fs
