#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "report/HtmlPage.h"
#include "report/HtmlText.h"
#include "report/ReportWriters.h"
#include "report/ResourceType.h"
#include "report/TextWords.h"
#include "site/SiteSummary.h"

namespace pagetally::report {
namespace {

using KindNames = std::vector<std::pair<std::string_view, std::string_view>>;

// A tooltip names at most this many referrers of an entry, nearest first.
constexpr std::size_t kChainShown = 6;

std::string Bytes(std::uint64_t n, const HtmlWords& words) {
  return GroupedDigits(n) + std::string(words.bytes);
}

std::string_view TypeName(ResourceType type, const HtmlWords& words) {
  return words.types[static_cast<std::size_t>(type)];
}

KindNames TypeLegend(const HtmlWords& words) {
  KindNames names;
  for (const ResourceType type : kResourceTypes) {
    names.emplace_back(ResourceTypeKey(type), TypeName(type, words));
  }
  return names;
}

std::string GatheredText(std::size_t count, const HtmlWords& words) {
  return std::string(words.smallBefore) + std::to_string(count) + std::string(words.smallAfter);
}

TileLook GatheredLook(std::size_t count, std::uint64_t weight, const HtmlWords& words) {
  return {.kind = "gathered",
          .label = GatheredText(count, words),
          .size = Bytes(weight, words),
          .title = GatheredText(count, words) + "\n" + Bytes(weight, words),
          .data = "data-bytes=\"" + std::to_string(weight) + "\" data-files=\"" +
                  std::to_string(count) + "\""};
}

const ReportEntry* Referrer(const DocumentReport& model, const ReportEntry& e) {
  const auto at = static_cast<std::size_t>(e.referrer - 1);
  return e.referrer > 0 && at < model.entries.size() ? &model.entries[at] : nullptr;
}

// "entry ← referrer ← its referrer ..." up to the document.
std::string ReferrerChain(const DocumentReport& model, const ReportEntry& e,
                          const HtmlWords& words) {
  std::string chain = e.entry;
  std::size_t shown = 0;
  for (const ReportEntry* r = Referrer(model, e); r != nullptr; r = Referrer(model, *r)) {
    if (++shown > kChainShown) {
      chain += std::string(words.from) + "…";
      break;
    }
    chain += std::string(words.from) + r->entry;
  }
  return chain;
}

void Cell(std::ostream& out, std::string_view bytes) {
  out << "<td>" << HtmlText(bytes) << "</td>";
}

void NumberCell(std::ostream& out, std::uint64_t n) {
  out << "<td class=\"n\">" << GroupedDigits(n) << "</td>";
}

// A compressed size, and the format of a file sent as it is.
void CompressedCell(std::ostream& out, const std::optional<std::uint64_t>& size,
                    const std::string& asIs) {
  out << "<td class=\"n\">" << (size ? GroupedDigits(*size) + HtmlText(asIs) : "") << "</td>";
}

void Heads(std::ostream& out, const std::vector<std::pair<std::string_view, bool>>& heads) {
  out << "<thead><tr>";
  for (const auto& [head, numeric] : heads) {
    out << (numeric ? "<th class=\"n\">" : "<th>") << HtmlText(head) << "</th>";
  }
  out << "</tr></thead>\n<tbody>\n";
}

void WriteTotals(const DocumentReport& model, const HtmlWords& words, std::ostream& out) {
  out << "<p class=\"totals\">" << HtmlText(words.processed) << model.processed << " · "
      << HtmlText(words.absent) << model.absent << " · " << HtmlText(words.total)
      << model.processed + model.absent << " · " << HtmlText(words.totalSize)
      << Bytes(model.totalBytes, words);
  if (model.gzipBytes) out << " · gzip " << Bytes(*model.gzipBytes, words);
  if (model.brBytes) out << " · br " << Bytes(*model.brBytes, words);
  if (model.classicTotalBytes) {
    out << " · " << HtmlText(words.classic) << Bytes(*model.classicTotalBytes, words);
  }
  if (model.turnedAway > 0) {
    out << " · " << HtmlText(words.listFull) << (model.turnedAwayPastLimit ? "&gt; " : "")
        << model.turnedAway;
  }
  out << "</p>\n";
}

void WriteDocumentPicture(const DocumentReport& model, const HtmlWords& words, std::ostream& out) {
  std::vector<std::size_t> places;
  TreemapPicture picture;
  picture.caption = words.picture;
  const std::string note =
      std::string(words.areaIs) + std::string(transfer::SizeColumnKey(model.column));
  picture.note = note;
  for (std::size_t i = 0; i < model.entries.size(); ++i) {
    if (!model.entries[i].found()) continue;
    places.push_back(i);
    picture.weights.push_back(model.ColumnSize(model.entries[i]));
  }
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
  legend.emplace_back("gathered", words.smallAfter.empty() ? words.smallBefore : words.smallAfter);
  WriteTreemap(out, picture, legend);
}

void WriteChecks(const DocumentReport& model, const HtmlWords& words, std::ostream& out) {
  if (!model.budget && !model.failOnAbsent && !model.audited) return;
  out << "<section class=\"checks\">\n<h2>" << HtmlText(words.checks) << "</h2>\n<ul>\n";
  if (model.budget) {
    const std::uint64_t total = model.ColumnTotal();
    out << "<li class=\"budget\">" << HtmlText(words.budget) << Bytes(*model.budget, words) << " ("
        << transfer::SizeColumnKey(model.column) << "), " << Bytes(total, words) << ": ";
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
    bool any = false;
    for (const ReportEntry& e : model.entries) {
      if (!e.audit || e.audit->empty()) continue;
      any = true;
      out << "<li>" << HtmlText(e.entry) << ": ";
      for (std::size_t i = 0; i < e.audit->findings.size(); ++i) {
        out << (i ? ", " : "") << FindingKey(e.audit->findings[i]);
      }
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
  const bool rules = model.classicTotalBytes.has_value();
  out << "<section class=\"files\">\n<h2>" << HtmlText(words.files)
      << "</h2>\n<table id=\"files\">\n";
  std::vector<std::pair<std::string_view, bool>> heads{
      {"#", true}, {words.entry, false}, {words.size, true}};
  if (model.gzipBytes) heads.emplace_back("gzip", true);
  if (model.brBytes) heads.emplace_back("br", true);
  heads.emplace_back(words.type, false);
  if (rules) heads.emplace_back(words.rule, false);
  heads.emplace_back(words.referrer, false);
  heads.emplace_back(words.line, true);
  Heads(out, heads);
  for (const ReportEntry& e : model.entries) {
    if (!e.found()) continue;
    out << "<tr data-entry=\"" << e.index << "\">";
    NumberCell(out, static_cast<std::uint64_t>(e.index));
    Cell(out, e.entry);
    NumberCell(out, e.size);
    const std::string asIs = e.sentAsIs.empty() ? "" : " (" + std::string(e.sentAsIs) + ")";
    if (model.gzipBytes) CompressedCell(out, e.gzip, asIs);
    if (model.brBytes) CompressedCell(out, e.br, asIs);
    Cell(out, TypeName(e.type, words));
    if (rules) Cell(out, e.rule);
    const ReportEntry* referrer = Referrer(model, e);
    Cell(out, referrer ? std::string_view(referrer->entry) : "");
    out << "<td class=\"n\">" << (referrer ? std::to_string(e.line) : "") << "</td></tr>\n";
  }
  out << "</tbody></table>\n</section>\n";
}

void WriteNotCountedTable(const DocumentReport& model, const HtmlWords& words, std::ostream& out) {
  bool any = false;
  for (const ReportEntry& e : model.entries) any = any || !e.found();
  if (!any) return;
  out << "<section class=\"absent\">\n<h2>" << HtmlText(words.notCounted)
      << "</h2>\n<table id=\"absent\">\n";
  Heads(out, {{"#", true},
              {words.entry, false},
              {words.state, false},
              {words.referrer, false},
              {words.line, true}});
  for (const ReportEntry& e : model.entries) {
    if (e.found()) continue;
    std::string state(scan::StateKey(e.state));
    if (e.state == scan::EntryState::Unusable) state += ": " + std::string(ReasonKey(e.reason));
    out << "<tr data-entry=\"" << e.index << "\">";
    NumberCell(out, static_cast<std::uint64_t>(e.index));
    Cell(out, e.entry);
    Cell(out, state);
    const ReportEntry* referrer = Referrer(model, e);
    Cell(out, referrer ? std::string_view(referrer->entry) : "");
    out << "<td class=\"n\">" << (referrer ? std::to_string(e.line) : "") << "</td></tr>\n";
  }
  out << "</tbody></table>\n</section>\n";
}

// --why: the entries from the document to the one asked for.
void WriteChain(const DocumentReport& chain, const HtmlWords& words, std::ostream& out) {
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

void WriteSiteTotals(const SiteReport& model, const HtmlWords& words, std::ostream& out) {
  out << "<p class=\"totals\">" << HtmlText(words.pageCount) << model.pages.size() << " · "
      << HtmlText(words.pagesWithAbsent) << model.absentPages << "</p>\n";
  if (!model.budget && !model.failOnAbsent) return;
  out << "<section class=\"checks\">\n<h2>" << HtmlText(words.checks) << "</h2>\n<ul>\n";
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
  const transfer::SizeColumn column =
      model.budget ? model.budget->column : transfer::SizeColumn::Raw;
  const std::string note = std::string(words.areaIs) + std::string(transfer::SizeColumnKey(column));
  TreemapPicture picture;
  picture.caption = words.pagesPicture;
  picture.note = note;
  for (const site::SitePage& page : model.pages) {
    picture.weights.push_back(site::PageTotal(page, column));
  }
  picture.look = [&](std::size_t item) {
    const site::SitePage& page = model.pages[item];
    const std::uint64_t size = site::PageTotal(page, column);
    const bool over = model.budget && model.budget->Fails(page);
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
    return GatheredLook(count, weight, words);
  };
  WriteTreemap(out, picture,
               {{"page", words.page},
                {"over", words.overBudget},
                {"gathered", words.smallAfter.empty() ? words.smallBefore : words.smallAfter}});
}

void WriteSharedPicture(const SiteReport& model, const HtmlWords& words, std::ostream& out) {
  TreemapPicture picture;
  picture.caption = words.sharedPicture;
  picture.note = words.sharedAreaIs;
  for (const SiteSharedFile& file : model.shared) {
    picture.weights.push_back(file.length * file.pages);
  }
  picture.look = [&](std::size_t item) {
    const SiteSharedFile& file = model.shared[item];
    const ResourceType type = TypeOfResource({}, {}, file.shown);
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
  WriteTreemap(out, picture, TypeLegend(words));
}

void WritePagesTable(const SiteReport& model, const HtmlWords& words, std::ostream& out) {
  const bool gzip = model.encodings.gzip;
  const bool br = model.encodings.br;
  out << "<section class=\"pages\">\n<h2>" << HtmlText(words.pagesTable)
      << "</h2>\n<table id=\"pages\">\n";
  std::vector<std::pair<std::string_view, bool>> heads{
      {words.page, false}, {words.files, true}, {words.absent, true}, {words.size, true}};
  if (gzip) heads.emplace_back("gzip", true);
  if (br) heads.emplace_back("br", true);
  if (model.extendedRules) heads.emplace_back(words.classic, true);
  if (model.budget) heads.emplace_back(words.checks, false);
  Heads(out, heads);
  for (const site::SitePage& page : model.pages) {
    out << "<tr>";
    Cell(out, page.document->shown);
    NumberCell(out, static_cast<std::uint64_t>(page.entries));
    NumberCell(out, static_cast<std::uint64_t>(page.absent));
    NumberCell(out, page.total);
    if (gzip) NumberCell(out, page.gzipTotal.value_or(0));
    if (br) NumberCell(out, page.brTotal.value_or(0));
    if (model.extendedRules) NumberCell(out, page.classicTotal.value_or(0));
    if (model.budget) {
      out << (model.budget->Fails(page) ? "<td class=\"fail\">" + HtmlText(words.overBudget)
                                        : std::string("<td>"))
          << "</td>";
    }
    out << "</tr>\n";
  }
  out << "</tbody></table>\n</section>\n";
  if (model.shared.empty()) return;
  out << "<section class=\"shared\">\n<h2>" << HtmlText(words.sharedTable)
      << "</h2>\n<table id=\"shared\">\n";
  Heads(out, {{words.entry, false}, {words.pagesWord, true}, {words.size, true}});
  for (const SiteSharedFile& file : model.shared) {
    out << "<tr>";
    Cell(out, file.shown);
    NumberCell(out, file.pages);
    NumberCell(out, file.length);
    out << "</tr>\n";
  }
  out << "</tbody></table>\n</section>\n";
}

class Html final : public ReportWriter {
 public:
  void WriteDocument(const DocumentReport& model, std::ostream& out) const override {
    const HtmlWords& words = kHtmlWords.Of(model.lang);
    const std::string name = model.entries.empty() ? std::string() : model.entries.front().entry;
    BeginHtmlPage(out, model.lang, std::string(words.title) + name);
    out << "<h1>" << HtmlText(words.title) << HtmlText(name) << "</h1>\n";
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
    const HtmlWords& words = kHtmlWords.Of(model.lang);
    BeginHtmlPage(out, model.lang, std::string(words.title) + model.folder);
    out << "<h1>" << HtmlText(words.title) << HtmlText(model.folder) << "</h1>\n";
    WriteSiteTotals(model, words, out);
    WritePagesPicture(model, words, out);
    WriteSharedPicture(model, words, out);
    WritePagesTable(model, words, out);
    EndHtmlPage(out);
  }
};

}  // namespace

const ReportWriter& HtmlWriter() {
  static const Html writer;
  return writer;
}

}  // namespace pagetally::report
