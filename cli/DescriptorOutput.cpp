// SPDX-License-Identifier: MIT
#include "cli/DescriptorOutput.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace pagetally::cli {
namespace {

// Past this many bytes the text goes to the descriptor without waiting for a flush.
constexpr std::size_t kBufferBytes = std::size_t{64} << 10;

}  // namespace

// The stream buffer gets no put area, so single characters arrive through overflow and longer runs
// through xsputn.
DescriptorOutput::DescriptorOutput(int fd, bool escapeControls) : fd_(fd) {
  if (escapeControls) escaper_.emplace();
}

// Finish lets the escaper hand over what it still holds before the last write. An error in that
// write can no longer be asked for, so flush and read error() before destruction.
DescriptorOutput::~DescriptorOutput() {
  if (escaper_) escaper_->Finish(pending_);
  WritePending();
}

void DescriptorOutput::Take(const char* s, std::size_t n) {
  if (!escaper_) {
    pending_.append(s, n);
    return;
  }
  for (std::size_t i = 0; i < n; ++i) escaper_->Put(static_cast<unsigned char>(s[i]), pending_);
}

// Called with end-of-file it only flushes, and must return something other than end-of-file on
// success.
DescriptorOutput::int_type DescriptorOutput::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) {
    return sync() == 0 ? traits_type::not_eof(c) : traits_type::eof();
  }
  const char byte = traits_type::to_char_type(c);
  Take(&byte, 1);
  if (pending_.size() >= kBufferBytes && !WritePending()) return traits_type::eof();
  return c;
}

std::streamsize DescriptorOutput::xsputn(const char* s, std::streamsize n) {
  Take(s, static_cast<std::size_t>(n));
  if (pending_.size() >= kBufferBytes && !WritePending()) return 0;
  return n;
}

int DescriptorOutput::sync() {
  return WritePending() ? 0 : -1;
}

bool DescriptorOutput::WritePending() {
  // After a failure nothing more is written, so error_ keeps the first cause.
  if (error_ != 0) return false;
  std::size_t done = 0;
  while (done < pending_.size()) {
    // A count that fits every host's write, whose count is unsigned int on Windows.
    const auto chunk =
        static_cast<unsigned>(std::min<std::size_t>(pending_.size() - done, std::size_t{1} << 30));
    const auto written = write(fd_, pending_.data() + done, chunk);
    if (written < 0) {
      // A signal interrupted the call before any byte went out, so the same chunk is tried again.
      if (errno == EINTR) continue;
      error_ = errno;
      pending_.clear();
      return false;
    }
    // A write may take only a part: of 100 bytes with 60 taken, the next round starts at byte 60.
    done += static_cast<std::size_t>(written);
  }
  pending_.clear();
  return true;
}

}  // namespace pagetally::cli
