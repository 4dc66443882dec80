#include "platform/fs/LineReader.h"

#include <cstring>

namespace pagetally::fs {

bool LineReader::Fill() {
  if (eof_ || failed_) return false;
  const std::int64_t got = file_.Read(buffer_.data(), buffer_.size());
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

bool LineReader::Next(std::string& line) {
  line.clear();
  if (AtEnd()) return false;
  for (;;) {
    const char* start = buffer_.data() + pos_;
    const auto* cr = static_cast<const char*>(std::memchr(start, '\r', end_ - pos_));
    if (cr == nullptr) {
      line.append(start, end_ - pos_);
      pos_ = end_;
      if (!Fill()) {
        if (failed_) return false;
        return true;  // the last line, without a line end
      }
      continue;
    }
    line.append(start, static_cast<std::size_t>(cr - start));
    pos_ = static_cast<std::size_t>(cr - buffer_.data()) + 1;
    // The LF of a CR LF pair may be the first byte of the next block. The CR ends the
    // line whatever follows, so a failed read here is reported with the next call.
    if (pos_ == end_ && !Fill()) return true;
    if (buffer_[pos_] == '\n') ++pos_;
    return true;
  }
}

}  // namespace pagetally::fs
