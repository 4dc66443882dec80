// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string_view>
#include <vector>

namespace pagetally::report {

struct HtmlColumn {
  std::string_view head;  // bytes, escaped when written
  bool numeric = false;   // right-aligned figures
  double em = 8;          // its width
};

// A table of an HTML report under its <h2> heading, in a <section> of id `id`. The rows
// go in blocks of kRowsPerBlock, each block a table of fixed column widths that the
// browser lays out only when it comes into view, so that a table of 20,000 pages opens
// about as fast as a short one; the blocks line up as one table and all print.
class HtmlTable {
 public:
  static constexpr std::size_t kRowsPerBlock = 500;

  // `rows` is how many rows will follow, which sizes the blocks not yet laid out.
  HtmlTable(std::ostream& out, std::string_view id, std::string_view heading,
            std::vector<HtmlColumn> columns, std::size_t rows);
  ~HtmlTable();
  HtmlTable(const HtmlTable&) = delete;
  HtmlTable& operator=(const HtmlTable&) = delete;

  // A row; `attributes` are written into its <tr> as they are.
  void BeginRow(std::string_view attributes = {});
  void Cell(std::string_view bytes);  // escaped text
  void NumberCell(std::uint64_t n);
  void EmptyNumberCell();
  void HtmlCell(std::string_view html);  // markup written as it is
  void EndRow();

 private:
  void BeginBlock();

  std::ostream& out_;
  std::vector<HtmlColumn> columns_;
  std::size_t planned_;
  std::size_t rows_ = 0;
};

}  // namespace pagetally::report
