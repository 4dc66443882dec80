// SPDX-License-Identifier: MIT
#pragma once

// Cuts a file into text lines: a line ends at CR LF or at a lone CR, and, where the rules
// say so, at a lone LF too (otherwise a lone LF is an ordinary character inside the line,
// as in the scanned documents); the end-of-line characters are not part of the line; the
// last line needs no line end; an empty file has no lines. The file is read in large
// blocks, and a line longer than the rules allow keeps its first bytes while the rest is
// read and dropped, so a file of one huge line is never held whole.

#include <cstddef>
#include <limits>
#include <memory>
#include <string>

#include "platform/fs/FileSystem.h"

namespace pagetally::fs {

struct LineRules {
  bool loneLfEndsLine = false;
  std::size_t maxLineLength = std::numeric_limits<std::size_t>::max();
};

class LineReader {
 public:
  static constexpr std::size_t kBlockSize = 64 * 1024;

  explicit LineReader(InputFile& file, LineRules rules = {}) : file_(file), rules_(rules) {}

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
  // Where the line starting at pos_ ends in the block: its first line-end byte, or null.
  const char* FindLineEnd() const;
  void Append(std::string& line, const char* begin, std::size_t count) const;

  InputFile& file_;
  LineRules rules_;
  // Left unfilled: a reader is made for every file, and most files are far smaller.
  std::unique_ptr<char[]> buffer_ = std::make_unique_for_overwrite<char[]>(kBlockSize);
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
  bool failed_ = false;
};

}  // namespace pagetally::fs
