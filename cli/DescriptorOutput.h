// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <streambuf>
#include <string>

#include "cli/TerminalEscaper.h"

namespace pagetally::cli {

// An output stream buffer over a file descriptor that remembers why a write failed, so
// that a report lost to a full disk or a closed pipe is reported with its cause instead
// of ending the command as if it had been printed. With `escapeControls` the text passes
// through a TerminalEscaper on its way, for a descriptor that is a terminal.
class DescriptorOutput final : public std::streambuf {
 public:
  DescriptorOutput(int fd, bool escapeControls);
  ~DescriptorOutput() override;
  DescriptorOutput(const DescriptorOutput&) = delete;
  DescriptorOutput& operator=(const DescriptorOutput&) = delete;

  // The errno of the first write that failed, 0 while none has.
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  void Take(const char* s, std::size_t n);
  bool WritePending();

  int fd_;
  std::optional<TerminalEscaper> escaper_;
  std::string pending_;
  int error_ = 0;
};

}  // namespace pagetally::cli
