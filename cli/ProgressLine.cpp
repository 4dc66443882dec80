// SPDX-License-Identifier: MIT
#include "cli/ProgressLine.h"

#include <ostream>
#include <utility>

namespace pagetally::cli {

ProgressLine::ProgressLine(std::ostream& terminal, bool isTerminal, Clock clock)
    : out_(terminal), enabled_(isTerminal), clock_(std::move(clock)) {}

// Restarts the quiet period and the counts, so a scan's figures do not include those of an earlier
// one.
void ProgressLine::OnSeeded(std::string_view) {
  if (!enabled_) return;
  start_ = clock_();
  files_ = 0;
  bytes_ = 0;
}

void ProgressLine::OnEntryWalked(const scan::WalkedEntry& walked) {
  if (!enabled_ || walked.outcome != scan::WalkedEntry::Outcome::Read) return;
  ++files_;
  bytes_ += walked.length;
  const auto now = clock_();
  // Files are counted above even when no redraw is due, so the next one shows full figures. The
  // redraw interval applies once a line is shown, as drawn_ means nothing before that.
  if (now - start_ < kQuietStart || (shown_ && now - drawn_ < kRedrawEvery)) return;
  // Carriage return, the text, then erase whatever a longer earlier text left behind.
  out_ << "\rpagetally-report: reading " << files_ << (files_ == 1 ? " file, " : " files, ")
       << bytes_ << " bytes\x1b[K" << std::flush;
  drawn_ = now;
  shown_ = true;
}

// Clearing shown_ makes a second call write nothing.
void ProgressLine::Finish() {
  if (!shown_) return;
  out_ << "\r\x1b[K" << std::flush;
  shown_ = false;
}

}  // namespace pagetally::cli
