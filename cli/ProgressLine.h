// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <vector>

#include "scan/ScanObserver.h"

namespace pagetally::cli {

// What a long scan is reading, on one line of a terminal: the files read so far and their
// bytes, redrawn in place, and erased when the scan ends. Nothing for a scan that ends
// within a moment, and nothing at all when the stream is no terminal, so that logs and
// pipes stay clean.
class ProgressLine final : public scan::ScanObserver {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  static constexpr std::chrono::milliseconds kQuietStart{400};
  static constexpr std::chrono::milliseconds kRedrawEvery{100};

  ProgressLine(
      std::ostream& terminal, bool isTerminal,
      Clock clock = [] { return std::chrono::steady_clock::now(); });

  void OnSeeded(std::string_view document) override;
  void OnEntryWalked(const scan::WalkedEntry& walked) override;
  // Erases the line if one is shown.
  void Finish();

 private:
  std::ostream& out_;
  bool enabled_;
  Clock clock_;
  std::chrono::steady_clock::time_point start_{};
  std::chrono::steady_clock::time_point drawn_{};
  bool shown_ = false;
  std::uint64_t files_ = 0;
  std::uint64_t bytes_ = 0;
};

}  // namespace pagetally::cli
