/*
 * Writes the site report as Markdown: a table with one row per page, a line of counts and, if
 * there are shared files, a second table. Four flags taken once from the model choose the optional
 * columns, and the header, the alignment row and the cells must all follow them in the same order.
 */
#include <ostream>
#include <string>

#include "cli/MarkdownCode.h"
#include "cli/SiteReportFormats.h"

namespace pagetally::cli {

void WriteSiteMarkdown(const SiteReportModel& model, std::ostream& out) {
  const bool gzip = model.encodings.gzip;
  const bool br = model.encodings.br;
  const bool budget = model.budget.has_value();
  const bool classic = model.extendedRules;
  out << "| Page | Files | Absent | Size |" << (gzip ? " gzip |" : "") << (br ? " br |" : "")
      << (classic ? " Classic rules |" : "") << (budget ? " Budget |" : "") << "\n|:--|--:|--:|--:|"
      << (gzip ? "--:|" : "") << (br ? "--:|" : "") << (classic ? "--:|" : "")
      << (budget ? ":--|" : "") << '\n';
  for (const site::SitePage& page : model.pages) {
    out << "| " << MarkdownCode(page.document->shown) << " | " << page.entries
        << (page.turnedAway > 0 ? " (list full)" : "") << " | " << page.absent << " | "
        << page.total << " |";
    // The flag decides on the column for the whole run, so a page without this total still fills
    // its cell, with 0, and the row keeps its width.
    if (gzip) out << ' ' << page.gzipTotal.value_or(0) << " |";
    if (br) out << ' ' << page.brTotal.value_or(0) << " |";
    if (classic) out << ' ' << page.classicTotal.value_or(0) << " |";
    if (budget) out << ' ' << (model.budget->Fails(page) ? "over" : "") << " |";
    out << '\n';
  }
  out << "\nPages: " << model.pages.size() << " · With absent files: " << model.absentPages;
  if (budget) {
    const site::PageColumn column = model.budget->column;
    // Only a compressed column is named: a gzip budget reads "of 50000 bytes (gzip)".
    out << " · Over the budget of " << model.budget->bytes << " bytes"
        << (column == site::PageColumn::Raw ? "" : " (" + std::string(ColumnKey(column)) + ")")
        << ": " << model.budget->over;
  }
  out << '\n';
  if (model.shared.empty()) return;
  out << "\n| Shared file | Pages | Size |\n|:--|--:|--:|\n";
  for (const SiteSharedFile& file : model.shared) {
    out << "| " << MarkdownCode(file.shown) << " | " << file.pages << " | " << file.length
        << " |\n";
  }
}

}  // namespace pagetally::cli
