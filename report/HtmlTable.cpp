// SPDX-License-Identifier: MIT
#include "report/HtmlTable.h"

#include <algorithm>
#include <ostream>
#include <string>

#include "report/HtmlText.h"

namespace pagetally::report {

HtmlTable::HtmlTable(std::ostream& out, std::string_view id, std::string_view heading,
                     std::vector<HtmlColumn> columns, std::size_t rows)
    : out_(out), columns_(std::move(columns)), planned_(rows) {
  out_ << "<section id=\"" << id << "\">\n";
  // Figures stand right, by column, so that no cell needs a class of its own.
  std::string numeric;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (!columns_[i].numeric) continue;
    numeric += std::string(numeric.empty() ? "" : ",") + "#" + std::string(id) +
               " :is(td,th):nth-child(" + std::to_string(i + 1) + ")";
  }
  if (!numeric.empty()) {
    out_ << "<style>" << numeric
         << "{text-align:right;font-variant-numeric:tabular-nums}</style>\n";
  }
  out_ << "<h2>" << HtmlText(heading) << "</h2>\n";
  BeginBlock();
  out_ << "<thead><tr>";
  for (const HtmlColumn& column : columns_) {
    out_ << "<th>" << HtmlText(column.head) << "</th>";
  }
  out_ << "</tr></thead>\n<tbody>\n";
}

HtmlTable::~HtmlTable() {
  out_ << "</tbody></table></div>\n</section>\n";
}

void HtmlTable::BeginBlock() {
  // About 1.8 em a row until the block is laid out.
  const std::size_t left = planned_ > rows_ ? planned_ - rows_ : 0;
  const std::size_t height = std::min(left, kRowsPerBlock) * 2 + 2;
  // The columns share the width in proportion, so that every block lines up with the first
  // on any screen and on paper, and a wide screen gives them no more than they ask.
  double width = 0;
  for (const HtmlColumn& column : columns_) width += column.em;
  out_ << "<div class=\"rows\" style=\"contain-intrinsic-size:auto " << height
       << "em\"><table style=\"max-width:" << static_cast<int>(width + 0.5) << "em\"><colgroup>";
  for (const HtmlColumn& column : columns_) {
    out_ << "<col style=\"width:" << static_cast<int>(column.em * 1000 / width + 0.5) / 10.0
         << "%\">";
  }
  out_ << "</colgroup>\n";
}

void HtmlTable::BeginRow(std::string_view attributes) {
  if (rows_ > 0 && rows_ % kRowsPerBlock == 0) {
    out_ << "</tbody></table></div>\n";
    BeginBlock();
    out_ << "<tbody>\n";
  }
  ++rows_;
  out_ << "<tr" << (attributes.empty() ? "" : " ") << attributes << '>';
}

void HtmlTable::Cell(std::string_view bytes) {
  out_ << "<td>" << HtmlText(bytes) << "</td>";
}

void HtmlTable::NumberCell(std::uint64_t n) {
  out_ << "<td>" << GroupedDigits(n) << "</td>";
}

void HtmlTable::EmptyNumberCell() {
  out_ << "<td></td>";
}

void HtmlTable::HtmlCell(std::string_view html) {
  out_ << "<td>" << html << "</td>";
}

void HtmlTable::EndRow() {
  out_ << "</tr>\n";
}

}  // namespace pagetally::report
