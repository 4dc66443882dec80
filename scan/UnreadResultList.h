// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "scan/ResultList.h"

namespace pagetally::scan {

// The result list of a report whose lines nobody reads (a site's page, the classic total
// beside the extended rules): it only counts them.
class UnreadResultList final : public ResultList {
 public:
  void Clear() override { count_ = 0; }
  void AddItem(std::string) override { ++count_; }
  int ListCount() const override { return count_; }
  bool ReadsLines() const override { return false; }
  void SetTopIndex(int) override {}

 private:
  int count_ = 0;
};

}  // namespace pagetally::scan
