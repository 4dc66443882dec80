// SPDX-License-Identifier: MIT
#include "platform/fs/LineReader.h"

#include <cstring>

namespace pagetally::fs {

bool LineReader::Fill() {
  if (eof_ || failed_) return false;
  const std::int64_t got = file_.Read(buffer_.get(), kBlockSize);
  if (got < 0) {
    failed_ = true;
    return false;
  }
  if (got == 0) {
    eof_ = true;
    return false;
  }
  pos_ = 0;
  end_ = static_cast<std::size_t>(got);
  return true;
}

bool LineReader::AtEnd() {
  if (pos_ < end_) return false;
  return !Fill();
}

const char* LineReader::FindLineEnd() const {
  const char* start = buffer_.get() + pos_;
  const std::size_t count = end_ - pos_;
  const auto* cr = static_cast<const char*>(std::memchr(start, '\r', count));
  if (!rules_.loneLfEndsLine) return cr;
  const std::size_t before = cr != nullptr ? static_cast<std::size_t>(cr - start) : count;
  const auto* lf = static_cast<const char*>(std::memchr(start, '\n', before));
  return lf != nullptr ? lf : cr;
}

void LineReader::Append(std::string& line, const char* begin, std::size_t count) const {
  const std::size_t room = rules_.maxLineLength - line.size();
  line.append(begin, count < room ? count : room);
}

bool LineReader::Next(std::string& line) {
  line.clear();
  if (AtEnd()) return false;
  for (;;) {
    const char* start = buffer_.get() + pos_;
    const char* lineEnd = FindLineEnd();
    if (lineEnd == nullptr) {
      Append(line, start, end_ - pos_);
      pos_ = end_;
      if (!Fill()) {
        if (failed_) return false;
        return true;  // the last line, without a line end
      }
      continue;
    }
    Append(line, start, static_cast<std::size_t>(lineEnd - start));
    pos_ = static_cast<std::size_t>(lineEnd - buffer_.get()) + 1;
    if (*lineEnd == '\n') return true;
    // The LF of a CR LF pair may be the first byte of the next block. The CR ends the
    // line whatever follows, so a failed read here is reported with the next call.
    if (pos_ == end_ && !Fill()) return true;
    if (buffer_[pos_] == '\n') ++pos_;
    return true;
  }
}

}  // namespace pagetally::fs
