/*
 * Writes a site's report as a single CSV table: the header, a row per page, then a row per shared
 * file. The model's settings decide which optional columns exist, and the header and the page rows
 * test them in the same order, so a new column has to be added to both at the same place.
 */
#include <ostream>
#include <string>
#include <vector>

#include "cli/CsvRow.h"
#include "cli/SiteReportFormats.h"

namespace pagetally::cli {

// One table, as RFC 4180 has it: the shared files' rows leave the page columns empty,
// and the pages' rows the count of pages.
void WriteSiteCsv(const SiteReportModel& model, std::ostream& out) {
  const bool gzip = model.encodings.gzip;
  const bool br = model.encodings.br;
  std::vector<std::string> header = {"kind", "path", "processed", "absent", "total", "size"};
  if (gzip) header.emplace_back("gzip");
  if (br) header.emplace_back("br");
  if (model.extendedRules) header.emplace_back("classic");
  header.emplace_back("listFull");
  if (model.budget) header.emplace_back("overBudget");
  header.emplace_back("pages");
  WriteCsvRow(header, out);
  const auto flag = [](bool value) { return std::string(value ? "true" : "false"); };
  for (const site::SitePage& page : model.pages) {
    std::vector<std::string> fields = {"page",
                                       page.document->shown,
                                       std::to_string(page.entries - page.absent),
                                       std::to_string(page.absent),
                                       std::to_string(page.entries),
                                       std::to_string(page.total)};
    // A size that is missing is written as 0, which keeps the later fields under their headers.
    if (gzip) fields.push_back(std::to_string(page.gzipTotal.value_or(0)));
    if (br) fields.push_back(std::to_string(page.brTotal.value_or(0)));
    if (model.extendedRules) fields.push_back(std::to_string(page.classicTotal.value_or(0)));
    fields.push_back(flag(page.turnedAway > 0));
    if (model.budget) fields.push_back(flag(model.budget->Fails(page)));
    fields.emplace_back();
    WriteCsvRow(fields, out);
  }
  for (const SiteSharedFile& file : model.shared) {
    std::vector<std::string> fields = {"shared", file.shown, "",
                                       "",       "",         std::to_string(file.length)};
    // Pads with empty fields up to the last column, whatever options are on. With gzip and a
    // budget the header has 10 columns, so 6 fields grow to 9 and the count of pages becomes the
    // tenth.
    fields.resize(header.size() - 1);
    fields.push_back(std::to_string(file.pages));
    WriteCsvRow(fields, out);
  }
}

}  // namespace pagetally::cli
