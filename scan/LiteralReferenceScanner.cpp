#include "scan/LiteralReferenceScanner.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace pagetally::scan {
namespace {

// Tested in this order at each position; a later one that directly follows an earlier one
// is taken in the same pass.
constexpr std::array<std::string_view, 5> kTokens = {
    "src=", "SRC=", "background=", "BACKGROUND=", "include ("};

bool IsOpening(char c) {
  return c == ' ' || c == '"' || c == '\'';
}

bool IsDelimiter(char c) {
  return c == ' ' || c == '"' || c == '\'' || c == '>' || c == ')';
}

// Positions below are 1-based, as the rules count them: position p is temp[p - 1], and a
// position beyond the line holds no character.

// Whether `text` stands in `temp` at position `p`; false when fewer characters remain.
bool StandsAt(std::string_view temp, std::size_t p, std::string_view text) {
  return p - 1 + text.size() <= temp.size() && temp.compare(p - 1, text.size(), text) == 0;
}

// The reference that starts after a token, at position `p`.
void TakeReference(std::string_view temp, std::size_t p, ReferenceSink& sink) {
  const std::size_t n = temp.size();
  std::size_t i3 = p;
  if (!(p <= n && IsOpening(temp[p - 1]))) i3 = p - 1;
  // The end scan stops at the length cap as well: what lies beyond would be cut anyway,
  // and stopping keeps a long run of tokens without delimiters from costing its square.
  std::size_t i4 = i3 + 1;
  while (i4 <= n && i4 - i3 - 1 < kMaxReferenceLength && !IsDelimiter(temp[i4 - 1])) ++i4;
  if (StandsAt(temp, i3 + 1, "http")) return;
  sink.OnReference(temp.substr(i3, i4 - i3 - 1));
}

// Collects the bytes of one line at a time from the file. A line end split across two
// reads (CR at the end of one, LF at the start of the next) still counts as one.
class Lines {
 public:
  explicit Lines(fs::InputFile& file) : file_(file), buffer_(kChunk) {}

  // Reads the next line into `line`. False at the end of the file and after a failed
  // read; `failed()` tells which.
  bool Next(std::string& line) {
    line.clear();
    bool any = false;  // a byte or a line end seen since the previous line
    for (;;) {
      if (next_ == end_ && !Fill()) return any && !failed_;
      const char c = buffer_[next_++];
      if (afterCr_) {
        afterCr_ = false;
        if (c == '\n') continue;
      }
      if (c == '\r') {
        afterCr_ = true;
        return true;
      }
      line.push_back(c);
      any = true;
    }
  }

  bool failed() const { return failed_; }

 private:
  static constexpr std::size_t kChunk = 64 * 1024;

  bool Fill() {
    if (eof_ || failed_) return false;
    const std::int64_t count = file_.Read(buffer_.data(), buffer_.size());
    if (count < 0) failed_ = true;
    if (count <= 0) {
      eof_ = true;
      return false;
    }
    next_ = 0;
    end_ = static_cast<std::size_t>(count);
    return true;
  }

  fs::InputFile& file_;
  std::vector<char> buffer_;
  std::size_t next_ = 0;
  std::size_t end_ = 0;
  bool afterCr_ = false;
  bool eof_ = false;
  bool failed_ = false;
};

}  // namespace

void LiteralReferenceScanner::ScanLine(std::string_view temp, ReferenceSink& sink) {
  const std::size_t n = temp.size();
  for (std::size_t i2 = 1; i2 <= n; ++i2) {
    bool LtSGo = false;
    for (const std::string_view token : kTokens) {
      if (StandsAt(temp, i2, token)) {
        i2 += token.size();
        LtSGo = true;
      }
    }
    if (LtSGo) TakeReference(temp, i2, sink);
  }
}

bool LiteralReferenceScanner::Scan(fs::InputFile& file, ReferenceSink& sink) {
  Lines lines(file);
  std::string temp;
  // A line that a failed read cut short is not scanned: its last reference could be cut
  // short with it and name a file that the document never mentions.
  while (lines.Next(temp)) ScanLine(temp, sink);
  return !lines.failed();
}

}  // namespace pagetally::scan
