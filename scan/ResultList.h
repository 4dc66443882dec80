// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace pagetally::scan {

// Where the size report writes its lines. The window's result list, the command-line
// printer and the tests' vector implement it. The report calls Clear once, then AddItem
// for each line in order, then reads ListCount and may call SetTopIndex once.
class ResultList {
 public:
  virtual ~ResultList() = default;
  virtual void Clear() = 0;
  virtual void AddItem(std::string line) = 0;
  // A line whose name is not UTF-8 but was written in `codePage`: a list that shows text
  // shows the name decoded in it; one that keeps bytes keeps them as they are.
  virtual void AddLegacyItem(std::string line, std::string_view codePage) {
    static_cast<void>(codePage);
    AddItem(std::move(line));
  }
  virtual int ListCount() const = 0;
  // Whether anyone reads the lines' text; a list that only counts them is given empty
  // lines, which spares composing a line per entry.
  virtual bool ReadsLines() const { return true; }
  // Index of the line shown at the top of the list's view, 0 for the first.
  virtual void SetTopIndex(int index) = 0;
};

}  // namespace pagetally::scan
