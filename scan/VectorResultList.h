// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "scan/ResultList.h"

namespace pagetally::scan {

// A result list held in memory: the lines in the order added, and the top index, which
// Clear puts back at the first line as the window's list does.
class VectorResultList final : public ResultList {
 public:
  void Clear() override {
    lines_.clear();
    topIndex_ = 0;
  }
  void AddItem(std::string line) override { lines_.push_back(std::move(line)); }
  int ListCount() const override { return static_cast<int>(lines_.size()); }
  void SetTopIndex(int index) override { topIndex_ = index; }

  const std::vector<std::string>& Lines() const { return lines_; }
  // The lines themselves, for a caller that keeps them past the list: a page of long
  // entries has lines of megabytes.
  std::vector<std::string> TakeLines() { return std::move(lines_); }
  int TopIndex() const { return topIndex_; }

 private:
  std::vector<std::string> lines_;
  int topIndex_ = 0;
};

}  // namespace pagetally::scan
