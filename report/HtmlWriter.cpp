// SPDX-License-Identifier: MIT
// The HTML writer: the page of a document (its totals, treemap, checks and tables) here,
// that of a site in HtmlSitePage.cpp.
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "report/HtmlPage.h"
#include "report/HtmlPictureTexts.h"
#include "report/HtmlSitePage.h"
#include "report/HtmlTable.h"
#include "report/HtmlText.h"
#include "report/ReportWriters.h"
#include "report/ResourceType.h"
#include "report/TextWords.h"

namespace pagetally::report {
namespace {

// A tooltip names at most this many referrers of an entry, nearest first.
constexpr std::size_t kChainShown = 6;

// Referrers are numbered from 1, and 0 means that there is none, so entry n stands at index n - 1.
// The result is null for 0 and for a number past the list, which ends the walks that use it;
// otherwise it points into model.entries.
const ReportEntry* Referrer(const DocumentReport& model, const ReportEntry& e) {
  // For referrer 0 this wraps to a huge index, which is harmless because the next line tests for 0
  // before it uses it.
  const auto at = static_cast<std::size_t>(e.referrer - 1);
  return e.referrer > 0 && at < model.entries.size() ? &model.entries[at] : nullptr;
}

// "entry ← referrer ← its referrer ..." up to the document.
std::string ReferrerChain(const DocumentReport& model, const ReportEntry& e,
                          const HtmlWords& words) {
  std::string chain = e.entry;
  std::size_t shown = 0;
  // Each step goes from an entry to its referrer until there is none. The cap also bounds the
  // walk, however the entries refer to each other: with seven referrers, six are named and "…"
  // stands for the rest.
  for (const ReportEntry* r = Referrer(model, e); r != nullptr; r = Referrer(model, *r)) {
    if (++shown > kChainShown) {
      chain += std::string(words.from) + "…";
      break;
    }
    chain += std::string(words.from) + r->entry;
  }
  return chain;
}

// The referring entry and the line of the reference; empty for the document.
void WritePlace(const DocumentReport& model, const ReportEntry& e, HtmlTable& table) {
  const ReportEntry* referrer = Referrer(model, e);
  // Both cells are written in either case, as the table places cells by their order in the row.
  table.Cell(referrer ? std::string_view(referrer->entry) : "");
  // Line 0: the scan did not count positions.
  if (referrer && e.line > 0) {
    table.NumberCell(e.line);
  } else {
    table.EmptyNumberCell();
  }
}

void WriteTotals(const DocumentReport& model, const HtmlWords& words, std::ostream& out) {
  out << "<p class=\"totals\">" << HtmlText(words.processed) << model.processed << " · "
      << HtmlText(words.absent) << model.absent << " · " << HtmlText(words.total)
      << model.processed + model.absent << " · " << HtmlText(words.totalSize)
      << Bytes(model.totalBytes, words);
  // The compressed and classic totals are optional in the model, and a missing one is left out
  // rather than shown as 0.
  if (model.gzipBytes) out << " · gzip " << Bytes(*model.gzipBytes, words);
  if (model.brBytes) out << " · br " << Bytes(*model.brBytes, words);
  if (model.classicTotalBytes) {
    out << " · " << HtmlText(words.classic) << Bytes(*model.classicTotalBytes, words);
  }
  if (model.turnedAway > 0) {
    // The ">" says that the count stopped at a limit, so that the number shown is a lower bound.
    out << " · " << HtmlText(words.listFull) << (model.turnedAwayPastLimit ? "&gt; " : "")
        << model.turnedAway;
  }
  out << "</p>\n";
}

void WriteDocumentPicture(const DocumentReport& model, const HtmlWords& words, std::ostream& out) {
  // The picture takes found entries only, so a weight's position is not its entry's index;
  // `places` leads back. With entry 1 of 0, 1 and 2 absent it holds {0, 2}, and item 1 is entry 2.
  std::vector<std::size_t> places;
  TreemapPicture picture;
  picture.caption = words.picture;
  const std::string note =
      std::string(words.areaIs) + std::string(transfer::SizeColumnKey(model.column));
  // picture.note is a view of `note`, which therefore has to outlive the WriteTreemap call below.
  picture.note = note;
  for (std::size_t i = 0; i < model.entries.size(); ++i) {
    if (!model.entries[i].found()) continue;
    places.push_back(i);
    // ColumnSize gives the size in the column that the report is ordered to use, and the note
    // names the same column, so the areas match the text.
    picture.weights.push_back(model.ColumnSize(model.entries[i]));
  }
  // Called while WriteTreemap runs; it captures locals by reference and must not be kept beyond
  // this function.
  picture.look = [&](std::size_t item) {
    const ReportEntry& e = model.entries[places[item]];
    const std::uint64_t size = model.ColumnSize(e);
    return TileLook{.kind = ResourceTypeKey(e.type),
                    .label = e.entry,
                    .size = Bytes(size, words),
                    .title = e.reference + "\n" + Bytes(size, words) + "\n" +
                             std::string(TypeName(e.type, words)) + "\n" +
                             ReferrerChain(model, e, words),
                    .data = "data-entry=\"" + std::to_string(e.index) + "\" data-bytes=\"" +
                            std::to_string(size) + "\""};
  };
  picture.gathered = [&](std::size_t count, std::uint64_t weight) {
    return GatheredLook(count, weight, words);
  };
  KindNames legend = TypeLegend(words);
  legend.emplace_back("gathered", GatheredName(words, false));
  WriteTreemap(out, picture, legend);
}

void WriteChecks(const DocumentReport& model, const HtmlWords& words, std::ostream& out) {
  if (!model.budget && !model.failOnAbsent && !model.audited) return;
  out << "<section class=\"checks\">\n<h2>" << HtmlText(words.checks) << "</h2>\n<ul>\n";
  if (model.budget) {
    const std::uint64_t total = model.ColumnTotal();
    out << "<li class=\"budget\">" << HtmlText(words.budget) << Bytes(*model.budget, words) << " ("
        << transfer::SizeColumnKey(model.column) << "), " << Bytes(total, words) << ": ";
    // A total equal to the budget passes: with a budget of 1,000 bytes, 1,000 is within and 1,001
    // is over by 1. The test also keeps the unsigned subtraction below from wrapping.
    if (total > *model.budget) {
      out << "<span class=\"fail\">" << HtmlText(words.over) << Bytes(total - *model.budget, words)
          << "</span>";
    } else {
      out << "<span class=\"pass\">" << HtmlText(words.within) << "</span>";
    }
    out << "</li>\n";
  }
  if (model.failOnAbsent && model.absent > 0) {
    out << "<li class=\"absent\"><span class=\"fail\">" << HtmlText(words.absentFails)
        << model.absent << "</span></li>\n";
  }
  out << "</ul>\n";
  if (model.audited) {
    out << "<h3>" << HtmlText(words.audit) << "</h3>\n<ul class=\"audit\">\n";
    // Set once an entry has findings; if it stays false, a sentence after the empty list says that
    // the audit ran and found nothing.
    bool any = false;
    for (const ReportEntry& e : model.entries) {
      // The audit result is optional for each entry, so its presence is tested before it is read.
      if (!e.audit || e.audit->empty()) continue;
      any = true;
      out << "<li>" << HtmlText(e.entry) << ": ";
      for (std::size_t i = 0; i < e.audit->findings.size(); ++i) {
        out << (i ? ", " : "") << FindingKey(e.audit->findings[i]);
      }
      // The suggested writing and the twins are optional parts of a finding's line; each brings
      // its own "; " so that either can stand without the other.
      if (!e.audit->write.empty()) {
        out << "; " << HtmlText(words.write) << "<code>" << HtmlText(e.audit->write) << "</code>";
      }
      if (!e.audit->twins.empty()) {
        out << "; " << HtmlText(words.twins);
        for (std::size_t i = 0; i < e.audit->twins.size(); ++i) {
          out << (i ? ", " : "") << "<code>" << HtmlText(e.audit->twins[i]) << "</code>";
        }
      }
      out << "</li>\n";
    }
    out << "</ul>\n";
    if (!any) out << "<p>" << HtmlText(words.noFindings) << "</p>\n";
  }
  out << "</section>\n";
}

void WriteFoundTable(const DocumentReport& model, const HtmlWords& words, std::ostream& out) {
  // The rule column appears together with the classic total. The same flag decides the head and
  // the cell, which must agree or the row's later cells shift.
  const bool rules = model.classicTotalBytes.has_value();
  std::vector<HtmlColumn> columns{
      {"#", true, 3.5}, {words.entry, false, 24}, {words.size, true, 6.5}};
  if (model.gzipBytes) columns.push_back({"gzip", true, 6.5});
  if (model.brBytes) columns.push_back({"br", true, 6.5});
  columns.push_back({words.type, false, 7});
  if (rules) columns.push_back({words.rule, false, 8});
  columns.push_back({words.referrer, false, 14});
  columns.push_back({words.line, true, 4});
  std::size_t rows = 0;
  // Counted ahead because HtmlTable sizes the blocks that are not laid out yet from the number of
  // rows; the filter must match the one in the loop below.
  for (const ReportEntry& e : model.entries) rows += e.found() ? 1 : 0;
  HtmlTable table(out, "files", words.files, std::move(columns), rows);
  for (const ReportEntry& e : model.entries) {
    if (!e.found()) continue;
    table.BeginRow("data-entry=\"" + std::to_string(e.index) + "\"");
    table.NumberCell(static_cast<std::uint64_t>(e.index));
    table.Cell(e.entry);
    table.NumberCell(e.size);
    const std::string asIs = e.sentAsIs.empty() ? "" : " (" + std::string(e.sentAsIs) + ")";
    // Pairs whether a compressed column was asked for with this entry's size in it. A column not
    // asked for gets no cell, while a size missing from a column that exists gets an empty one, so
    // the row still lines up with its heads.
    for (const auto& [asked, size] : {std::pair{model.gzipBytes.has_value(), e.gzip},
                                      std::pair{model.brBytes.has_value(), e.br}}) {
      if (!asked) continue;
      // The digits need no escaping, but `asIs` does, since HtmlCell writes its argument
      // unchanged.
      table.HtmlCell(size ? GroupedDigits(*size) + HtmlText(asIs) : "");
    }
    table.Cell(TypeName(e.type, words));
    if (rules) table.Cell(e.rule);
    WritePlace(model, e, table);
    table.EndRow();
  }
}

void WriteNotCountedTable(const DocumentReport& model, const HtmlWords& words, std::ostream& out) {
  std::size_t rows = 0;
  for (const ReportEntry& e : model.entries) rows += e.found() ? 0 : 1;
  // When all entries were found, the function returns before HtmlTable is built, because its
  // constructor already writes the section and heading.
  if (rows == 0) return;
  HtmlTable table(out, "absent", words.notCounted,
                  {{"#", true, 3.5},
                   {words.entry, false, 24},
                   {words.state, false, 10},
                   {words.referrer, false, 14},
                   {words.line, true, 4}},
                  rows);
  for (const ReportEntry& e : model.entries) {
    if (e.found()) continue;
    std::string state(scan::StateKey(e.state));
    // Only an unusable entry has its reason added to the state; the other states stand alone in
    // the cell.
    if (e.state == scan::EntryState::Unusable) state += ": " + std::string(ReasonKey(e.reason));
    table.BeginRow("data-entry=\"" + std::to_string(e.index) + "\"");
    table.NumberCell(static_cast<std::uint64_t>(e.index));
    table.Cell(e.entry);
    table.Cell(state);
    WritePlace(model, e, table);
    table.EndRow();
  }
}

// --why: the entries from the document to the one asked for.
void WriteChain(const DocumentReport& chain, const HtmlWords& words, std::ostream& out) {
  // Reads `why` without a test: WriteDocument calls this only when it is set.
  out << "<h2>" << HtmlText(words.chain) << HtmlText(*chain.why) << "</h2>\n<ol class=\"chain\">\n";
  for (std::size_t i = 0; i < chain.entries.size(); ++i) {
    const ReportEntry& e = chain.entries[i];
    out << "<li>";
    if (i > 0) {
      out << HtmlText(chain.entries[i - 1].entry) << ':' << e.line << ": ";
    }
    out << "<strong>" << HtmlText(e.entry) << "</strong>";
    if (e.found()) out << " (" << Bytes(e.size, words) << ")";
    out << "</li>\n";
  }
  out << "</ol>\n";
}

// Holds no data, and both methods are const, so one shared object can serve every report; the
// output depends on the model alone.
class Html final : public ReportWriter {
 public:
  void WriteDocument(const DocumentReport& model, std::ostream& out) const override {
    const HtmlWords& words = kHtmlWords.Of(model.lang);
    // The first entry gives the page its name; front() on an empty list would be undefined, so an
    // empty report gets an empty name.
    const std::string name = model.entries.empty() ? std::string() : model.entries.front().entry;
    BeginHtmlPage(out, model.lang, std::string(words.title) + name);
    out << "<h1>" << HtmlText(words.title) << HtmlText(name) << "</h1>\n";
    // A report with `why` set carries the entries of one chain, so the chain takes the place of
    // the totals, picture, checks and tables.
    if (model.why) {
      WriteChain(model, words, out);
    } else {
      WriteTotals(model, words, out);
      WriteDocumentPicture(model, words, out);
      WriteChecks(model, words, out);
      WriteFoundTable(model, words, out);
      WriteNotCountedTable(model, words, out);
    }
    EndHtmlPage(out);
  }

  void WriteSite(const SiteReport& model, std::ostream& out) const override {
    WriteSitePage(model, out);
  }
};

}  // namespace

const ReportWriter& HtmlWriter() {
  // Built on the first call, which C++ makes safe across threads, and kept until the program ends,
  // so callers may hold the reference.
  static const Html writer;
  return writer;
}

}  // namespace pagetally::report
