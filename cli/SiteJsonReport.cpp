/*
 * Streams the site report model as one JSON document, with the layout of the top level written by
 * hand and JsonMembers used for the one-line objects inside. WriteSiteJson fixes the order of the
 * keys and hands the pages and shared files to WriteList, which calls back into the writer of the
 * item. Items come out in the model's order.
 */
#include <ostream>
#include <string>

#include "cli/JsonMembers.h"
#include "cli/SiteReportFormats.h"

namespace pagetally::cli {
namespace {

// Bumped when a key changes meaning or goes away; new keys keep the version.
constexpr int kSiteJsonVersion = 1;

void WritePage(const site::SitePage& page, const SiteReportModel& model, std::ostream& out) {
  out << '{';
  JsonMembers members(out);
  members.Text("path", page.document->shown);
  // What is left without the absent ones: 12 entries with 2 absent give 10.
  members.Number("processed", page.entries - page.absent);
  members.Number("absent", page.absent);
  members.Number("total", page.entries);
  members.Number("totalBytes", page.total);
  // A total that was not taken leaves its key out, so a reader can tell it from a total of 0.
  if (page.gzipTotal) members.Number("gzipBytes", *page.gzipTotal);
  if (page.brTotal) members.Number("brBytes", *page.brTotal);
  if (page.classicTotal) members.Number("classicTotalBytes", *page.classicTotal);
  members.Bool("listFull", page.turnedAway > 0);
  if (model.budget) members.Bool("overBudget", model.budget->Fails(page));
  out << '}';
}

void WriteSharedFile(const SiteSharedFile& file, std::ostream& out) {
  out << '{';
  JsonMembers members(out);
  members.Text("path", file.shown);
  members.Number("pages", file.pages);
  members.Number("size", file.length);
  out << '}';
}

// The items of a list, one a line, indented below the key that holds them.
template <class Items, class WriteItem>
void WriteList(const Items& items, std::ostream& out, WriteItem write) {
  out << '[';
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The comma goes before each item but the first, so none trails the last one, which JSON
    // forbids.
    out << (i ? ",\n    " : "\n    ");
    write(items[i]);
  }
  out << (items.empty() ? "]" : "\n  ]");
}

}  // namespace

void WriteSiteJson(const SiteReportModel& model, std::ostream& out) {
  out << "{\n  \"version\": " << kSiteJsonVersion << ",\n  ";
  // A fresh JsonMembers opens without a comma, as in WritePage, so the commas around this member
  // are written by hand.
  JsonMembers(out).Text("site", model.folder);
  out << ",\n  \"extensions\": [";
  for (std::size_t i = 0; i < model.extensions.size(); ++i) {
    out << (i ? ", " : "") << JsonQuoted(model.extensions[i]);
  }
  out << "],\n  \"refs\": \"" << (model.extendedRules ? "extended" : "classic")
      << "\",\n  \"pages\": ";
  WriteList(model.pages, out, [&](const site::SitePage& page) { WritePage(page, model, out); });
  out << ",\n  \"pageCount\": " << model.pages.size()
      << ",\n  \"absentPages\": " << model.absentPages << ",\n  \"sharedFiles\": ";
  WriteList(model.shared, out, [&](const SiteSharedFile& file) { WriteSharedFile(file, out); });
  if (model.budget) {
    out << ",\n  \"budget\": {";
    JsonMembers members(out);
    members.Number("bytes", model.budget->bytes);
    members.Text("on", ColumnKey(model.budget->column));
    members.Number("overPages", model.budget->over);
    out << '}';
  }
  out << ",\n  \"failed\": [";
  // The comma is written only when both fail; with neither, the list is [].
  if (model.AbsentFails()) out << "\"absent\"" << (model.BudgetFails() ? ", " : "");
  if (model.BudgetFails()) out << "\"budget\"";
  out << "]\n}\n";
}

}  // namespace pagetally::cli
