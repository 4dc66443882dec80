#pragma once

#include <string>

namespace pagetally::scan {

// Where the size report writes its lines. The window's result list, the command-line
// printer and the tests' vector implement it. The report calls Clear once, then AddItem
// for each line in order, then reads ListCount and may call SetTopIndex once.
class ResultList {
 public:
  virtual ~ResultList() = default;
  virtual void Clear() = 0;
  virtual void AddItem(std::string line) = 0;
  virtual int ListCount() const = 0;
  // Index of the line shown at the top of the list's view, 0 for the first.
  virtual void SetTopIndex(int index) = 0;
};

}  // namespace pagetally::scan
