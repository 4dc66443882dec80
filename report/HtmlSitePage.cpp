// SPDX-License-Identifier: MIT
#include "report/HtmlSitePage.h"

#include <ostream>
#include <string>
#include <vector>

#include "report/HtmlPage.h"
#include "report/HtmlPictureTexts.h"
#include "report/HtmlTable.h"
#include "report/HtmlText.h"
#include "site/SiteSummary.h"

namespace pagetally::report {
namespace {

// Writes the HTML report of a whole site straight to the stream, from a SiteReport that it only
// reads. WriteSitePage picks the words of the report's language, opens the page, and calls the
// helpers for the totals, the two treemaps and the tables before it closes the page. Each picture
// is a list of weights plus a callback that takes a position in that list back to its page or
// shared file, so weights and model lists must stay in the same order. The budget's own Fails test
// decides both a page's colour and its mark in the table, which keeps the two in agreement.
void WriteSiteTotals(const SiteReport& model, const HtmlWords& words, std::ostream& out) {
  out << "<p class=\"totals\">" << HtmlText(words.pageCount) << GroupedDigits(model.pages.size())
      << " · " << HtmlText(words.pagesWithAbsent) << GroupedDigits(model.absentPages) << "</p>\n";
  // The section appears when the run asked for a check, whether that check passed or not.
  if (!model.budget && !model.failOnAbsent) return;
  out << "<section class=\"checks\">\n<h2>" << HtmlText(words.checks) << "</h2>\n<ul>\n";
  // The budget is always listed once it is set, as passed or failed, with the number of pages over
  // it; the absent line below appears on failure alone.
  if (model.budget) {
    out << "<li class=\"budget\">" << HtmlText(words.budget) << Bytes(model.budget->bytes, words)
        << " (" << transfer::SizeColumnKey(model.budget->column)
        << "): " << (model.BudgetFails() ? "<span class=\"fail\">" : "<span class=\"pass\">")
        << HtmlText(words.pagesOver) << model.budget->over << "</span></li>\n";
  }
  if (model.AbsentFails()) {
    out << "<li class=\"absent\"><span class=\"fail\">" << HtmlText(words.pagesWithAbsent)
        << model.absentPages << "</span></li>\n";
  }
  out << "</ul>\n</section>\n";
}

void WritePagesPicture(const SiteReport& model, const HtmlWords& words, std::ostream& out) {
  const transfer::SizeColumn column = model.column;
  // TreemapPicture holds views, so the joined text needs a variable that lives until WriteTreemap
  // returns; a temporary assigned to picture.note would leave it dangling.
  const std::string note = std::string(words.areaIs) + std::string(transfer::SizeColumnKey(column));
  TreemapPicture picture;
  picture.caption = words.pagesPicture;
  picture.note = note;
  for (const site::SitePage& page : model.pages) {
    // One weight for each page with none skipped, so that `item` in the callback below is also the
    // index into model.pages.
    picture.weights.push_back(site::PageTotal(page, column));
  }
  picture.look = [&](std::size_t item) {
    const site::SitePage& page = model.pages[item];
    const std::uint64_t size = site::PageTotal(page, column);
    const bool over = model.budget && model.budget->Fails(page);
    // The number in data-page counts from 1 in the order of model.pages, which is also the order
    // of the rows in the pages table.
    return TileLook{.kind = over ? "over" : "page",
                    .label = page.document->shown,
                    .size = Bytes(size, words),
                    .title = page.document->shown + "\n" + Bytes(size, words) + "\n" +
                             std::string(words.files) + ": " + std::to_string(page.entries) + ", " +
                             std::string(words.absent) + std::to_string(page.absent),
                    .data = "data-page=\"" + std::to_string(item + 1) + "\" data-bytes=\"" +
                            std::to_string(size) + "\""};
  };
  picture.gathered = [&](std::size_t count, std::uint64_t weight) {
    return GatheredLook(count, weight, words, true);
  };
  picture.limits = {.minShare = 0};
  // "over" can be listed even when there is no budget, because WriteTreemap leaves out the kinds
  // that no tile has.
  WriteTreemap(
      out, picture,
      {{"page", words.page}, {"over", words.overBudget}, {"gathered", GatheredName(words, true)}});
}

void WriteSharedPicture(const SiteReport& model, const HtmlWords& words, std::ostream& out) {
  TreemapPicture picture;
  picture.caption = words.sharedPicture;
  picture.note = words.sharedAreaIs;
  for (const SiteSharedFile& file : model.shared) {
    // The area is what the file adds up to over its pages: 100 bytes on 12 pages weigh 1,200 and
    // get a larger tile than 1,000 bytes on one page.
    picture.weights.push_back(file.length * file.pages);
  }
  picture.look = [&](std::size_t item) {
    const SiteSharedFile& file = model.shared[item];
    // The type is worked out from the shown name alone; the other two arguments stay empty.
    const ResourceType type = TypeOfResource({}, {}, file.shown);
    // The tile's text shows the two factors, length and pages, while data-bytes holds their
    // product, the same figure as the weight.
    return TileLook{.kind = ResourceTypeKey(type),
                    .label = file.shown,
                    .size = Bytes(file.length, words) + " × " + std::to_string(file.pages),
                    .title = file.shown + "\n" + Bytes(file.length, words) + " × " +
                             std::to_string(file.pages) + "\n" + std::string(TypeName(type, words)),
                    .data = "data-shared=\"" + std::to_string(item + 1) + "\" data-bytes=\"" +
                            std::to_string(file.length * file.pages) + "\""};
  };
  picture.gathered = [&](std::size_t count, std::uint64_t weight) {
    return GatheredLook(count, weight, words);
  };
  KindNames legend = TypeLegend(words);
  legend.emplace_back("gathered", GatheredName(words, false));
  WriteTreemap(out, picture, legend);
}

void WritePagesTable(const SiteReport& model, const HtmlWords& words, std::ostream& out) {
  const bool gzip = model.encodings.gzip;
  const bool br = model.encodings.br;
  // The cells below are written by position, so each optional column pushed here needs its cell
  // under the same condition and in the same place. The widths are shares of their sum: without
  // optional columns that is 46, and the first column takes 24 / 46, about 52.2%.
  std::vector<HtmlColumn> columns{{words.pageHead, false, 24},
                                  {words.files, true, 6},
                                  {words.absentHead, true, 8.5},
                                  {words.size, true, 7.5}};
  if (gzip) columns.push_back({"gzip", true, 7.5});
  if (br) columns.push_back({"br", true, 7.5});
  if (model.extendedRules) columns.push_back({words.classicHead, true, 9});
  if (model.budget) columns.push_back({words.checks, false, 10});
  {
    // The inner scope ends this table before the next one starts: the destructor writes the
    // closing tags, and without the braces the shared table would open inside this section.
    HtmlTable table(out, "pages", words.pagesTable, std::move(columns), model.pages.size());
    for (const site::SitePage& page : model.pages) {
      table.BeginRow();
      table.Cell(page.document->shown);
      table.NumberCell(static_cast<std::uint64_t>(page.entries));
      table.NumberCell(static_cast<std::uint64_t>(page.absent));
      table.NumberCell(page.total);
      // A page without a compressed total shows 0; the cell must be written all the same, or the
      // later figures would move one column to the left.
      if (gzip) table.NumberCell(page.gzipTotal.value_or(0));
      if (br) table.NumberCell(page.brTotal.value_or(0));
      if (model.extendedRules) table.NumberCell(page.classicTotal.value_or(0));
      if (model.budget) {
        // HtmlCell writes markup as it is, so the words are escaped here. A page within the budget
        // gets an empty cell, which keeps the row complete.
        table.HtmlCell(model.budget->Fails(page)
                           ? "<span class=\"fail\">" + HtmlText(words.overBudget) + "</span>"
                           : std::string());
      }
      table.EndRow();
    }
  }
  if (model.shared.empty()) return;
  HtmlTable table(out, "shared", words.sharedTable,
                  {{words.entry, false, 28}, {words.pagesWord, true, 6}, {words.size, true, 8}},
                  model.shared.size());
  for (const SiteSharedFile& file : model.shared) {
    table.BeginRow();
    table.Cell(file.shown);
    table.NumberCell(file.pages);
    table.NumberCell(file.length);
    table.EndRow();
  }
}

}  // namespace

void WriteSitePage(const SiteReport& model, std::ostream& out) {
  const HtmlWords& words = kHtmlWords.Of(model.lang);
  // The title goes in as raw bytes because BeginHtmlPage escapes it; the heading below is written
  // directly and has to escape its own parts.
  BeginHtmlPage(out, model.lang, std::string(words.title) + model.folder);
  out << "<h1>" << HtmlText(words.title) << HtmlText(model.folder) << "</h1>\n";
  WriteSiteTotals(model, words, out);
  WritePagesPicture(model, words, out);
  WriteSharedPicture(model, words, out);
  WritePagesTable(model, words, out);
  EndHtmlPage(out);
}

}  // namespace pagetally::report
