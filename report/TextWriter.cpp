// SPDX-License-Identifier: MIT
#include <charconv>
#include <cstdint>
#include <ostream>
#include <string>

#include "report/BaselineText.h"
#include "report/ReportWriters.h"
#include "report/TextWords.h"
#include "scan/NumberText.h"
#include "scan/ReportTexts.h"

namespace pagetally::report {
namespace {

// Where the entry's reference stands, "referrer:line: ", so that editors and build logs
// can jump there; nothing for the document itself.
void Place(const DocumentReport& report, const ReportEntry& e, std::ostream& out) {
  if (e.referrer <= 0) return;
  out << report.entries[static_cast<std::size_t>(e.referrer - 1)].entry << ':' << e.line << ": ";
}

// For --why: the document on the first line, then per step the referring entry, ":", the
// line number, ": " and the entry that its reference added.
void WriteChain(const DocumentReport& chain, std::ostream& out) {
  for (std::size_t i = 0; i < chain.entries.size(); ++i) {
    const ReportEntry& e = chain.entries[i];
    if (i > 0) out << chain.entries[i - 1].entry << ':' << e.line << ": ";
    out << e.entry << '\n';
  }
}

// The findings of the audit, one a line.
void WriteFindings(const DocumentReport& report, std::ostream& out) {
  for (const ReportEntry& e : report.entries) {
    if (!e.audit || e.audit->empty()) continue;
    if (!e.audit->findings.empty()) {
      Place(report, e, out);
      out << e.entry << ": ";
      for (std::size_t i = 0; i < e.audit->findings.size(); ++i) {
        out << (i ? ", " : "") << FindingKey(e.audit->findings[i]);
      }
      out << ": write " << e.audit->write << '\n';
    }
    if (!e.audit->twins.empty()) {
      Place(report, e, out);
      out << e.entry << ": case twins on disk:";
      for (std::size_t i = 0; i < e.audit->twins.size(); ++i) {
        out << (i ? ", " : " ") << e.audit->twins[i];
      }
      out << '\n';
    }
  }
  // Links are checked, never weighed: one that nothing answers to, or that finds its
  // target only as the volume forgives.
  for (const LinkAudit& link : report.links) {
    if (link.exists && link.audit.findings.empty()) continue;
    out << report.entries[static_cast<std::size_t>(link.referrer - 1)].entry << ':' << link.line
        << ": " << link.target << ": link";
    if (!link.exists) {
      out << " absent\n";
      continue;
    }
    for (std::size_t i = 0; i < link.audit.findings.size(); ++i) {
      out << (i ? ", " : ": ") << FindingKey(link.audit.findings[i]);
    }
    out << ": write " << link.audit.write << '\n';
  }
}

// Each size line gains the sizes of the asked encodings (and a mark for a file sent as it
// is), and lines with the exact total of each encoding follow the summary.
void AddCompressedColumns(const DocumentReport& report, std::vector<std::string>& lines) {
  const ColumnWords& words = kColumnWords.Of(report.lang);
  for (std::size_t i = 0; i < report.entries.size() && i < lines.size(); ++i) {
    const ReportEntry& entry = report.entries[i];
    if (!entry.found()) continue;
    std::string& line = lines[i];
    const auto column = [&line](std::string_view name, const std::optional<std::uint64_t>& size) {
      line += name;
      line += size ? scan::IntegerText(*size) : std::string(" ?");
    };
    if (report.encodings.gzip) column(words.gzip, entry.gzip);
    if (report.encodings.br) column(words.br, entry.br);
    if (!entry.readable) {
      line += words.notReadable;
    } else if (entry.outOfMemory) {
      line += words.outOfMemory;
    } else if (entry.incompressible) {
      line += words.incompressible;
    } else if (!entry.sentAsIs.empty()) {
      line += " (" + std::string(entry.sentAsIs) + std::string(words.sentAsIs) + ")";
    } else {
      if (report.encodings.br && entry.brQuality != 11) {
        line += " (" + std::string(words.brQuality) + std::to_string(entry.brQuality) + ")";
      }
      if (entry.holeBytes > 0) line += words.holes;
    }
  }
  const scan::ReportTexts* texts = scan::ReportTextsFor(report.lang);
  if (!texts) return;
  if (report.gzipBytes) {
    lines.push_back(std::string(words.totalGzip) + scan::IntegerText(*report.gzipBytes) +
                    std::string(texts->bytes));
  }
  if (report.brBytes) {
    lines.push_back(std::string(words.totalBr) + scan::IntegerText(*report.brBytes) +
                    std::string(texts->bytes));
  }
}

// Each entry's line ends with the rule that found it ("[link href]"), and the classic and
// the extended totals and the count of external addresses follow the summary.
void AddRuleLabels(const DocumentReport& report, std::vector<std::string>& lines) {
  const scan::ReportTexts* texts = scan::ReportTextsFor(report.lang);
  if (!texts) return;
  for (std::size_t i = 0; i < report.entries.size() && i < lines.size(); ++i) {
    lines[i] += " [" + std::string(report.entries[i].rule) + "]";
  }
  const RuleTotalWords& words = kRuleTotalWords.Of(report.lang);
  lines.push_back(std::string(words.classic) + scan::IntegerText(*report.classicTotalBytes) +
                  std::string(texts->bytes));
  lines.push_back(std::string(words.extended) + scan::IntegerText(report.totalBytes) +
                  std::string(texts->bytes));
  lines.push_back(std::string(words.external) +
                  scan::IntegerText(static_cast<std::uint64_t>(report.external)) +
                  std::string(words.addresses));
}

// Appends IntegerText(value) without a text of its own: a site's page lines are many.
void AppendInteger(std::string& text, std::int64_t value) {
  char digits[24];
  const bool negative = value < 0;
  // Negated in unsigned arithmetic so that the smallest value has a magnitude too.
  const std::uint64_t magnitude =
      negative ? -static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  const auto end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
  text += negative ? '-' : ' ';
  text.append(digits, end);
}

void AppendInteger(std::string& text, std::uint64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  text += ' ';
  text.append(digits, end);
}

void AppendPageLine(std::string& text, const site::SitePage& page, const SiteWords& words) {
  text += page.document->shown;
  text += words.separator;
  AppendInteger(text, std::int64_t{page.entries});
  text += words.files;
  AppendInteger(text, std::int64_t{page.absent});
  text += words.absent;
  AppendInteger(text, page.total);
  text += words.bytes;
  if (page.gzipTotal) {
    text += words.gzip;
    AppendInteger(text, *page.gzipTotal);
  }
  if (page.brTotal) {
    text += words.br;
    AppendInteger(text, *page.brTotal);
  }
  if (page.classicTotal) {
    text += words.classic;
    AppendInteger(text, *page.classicTotal);
    text += ',';
    AppendInteger(text, static_cast<std::uint64_t>(page.external));
    text += words.external;
  }
  if (page.turnedAway > 0) text += words.listFull;
  text += '\n';
}

void AppendTotalLine(std::string& text, const site::SitePage& page, std::uint64_t total,
                     const SiteWords& words) {
  text += "   ";
  text += page.document->shown;
  text += words.separator;
  AppendInteger(text, total);
  text += words.bytes;
  text += '\n';
}

// A page line's bytes beside its path, for the room to take at once.
constexpr std::size_t kPageLineRoom = 64;
// How many pages ahead their documents are asked for.
constexpr std::size_t kLookAhead = 8;

class Text final : public ReportWriter {
 public:
  void WriteDocument(const DocumentReport& report, std::ostream& out) const override {
    if (report.why) {
      WriteChain(report, out);
      return;
    }
    // The lines are copied only to be changed: a page of long entries has lines of megabytes.
    std::vector<std::string> changed;
    if (report.encodings.any() || report.classicTotalBytes) {
      changed = report.lines;
      if (report.encodings.any()) AddCompressedColumns(report, changed);
      if (report.classicTotalBytes) AddRuleLabels(report, changed);
    }
    for (const std::string& line : changed.empty() ? report.lines : changed) out << line << '\n';
    WriteFindings(report, out);
    if (report.baseline) out << BaselineLines(*report.baseline, report.lang, false);
  }

  void WriteSite(const SiteReport& report, std::ostream& out) const override {
    const SiteWords& words = kSiteWords.Of(report.lang);
    // One text and one write: the lines are many and short.
    std::string text;
    text.reserve(report.pages.size() * kPageLineRoom);
    // Heaviest first, the pages' documents lie all over the listing: each is asked for well
    // before its line, so that the memory's answers overlap instead of coming one by one.
    const std::vector<site::SitePage>& pages = report.pages;
    for (std::size_t i = 0; i < pages.size(); ++i) {
      if (i + kLookAhead < pages.size()) __builtin_prefetch(pages[i + kLookAhead].document);
      if (i + kLookAhead / 2 < pages.size()) {
        __builtin_prefetch(pages[i + kLookAhead / 2].document->shown.data());
      }
      AppendPageLine(text, pages[i], words);
    }
    text += words.pageCount;
    AppendInteger(text, static_cast<std::uint64_t>(report.pages.size()));
    text += '\n';
    text += words.absentPages;
    AppendInteger(text, static_cast<std::uint64_t>(report.absentPages));
    text += '\n';
    if (!report.pages.empty()) {
      text += words.heaviest;
      text += '\n';
      for (std::size_t i = 0; i < report.pages.size() && i < kSiteListedPages; ++i) {
        AppendTotalLine(text, report.pages[i], report.pages[i].total, words);
      }
    }
    if (!report.shared.empty()) {
      text += words.shared;
      text += '\n';
      for (const SiteSharedFile& file : report.shared) {
        text += "   ";
        text += file.shown;
        text += words.separator;
        AppendInteger(text, static_cast<std::uint64_t>(file.pages));
        text += words.pagesWord;
        AppendInteger(text, file.length);
        text += words.bytes;
        text += '\n';
      }
    }
    if (report.BudgetFails()) {
      const SiteBudget& budget = *report.budget;
      text += words.overBudget;
      AppendInteger(text, budget.bytes);
      text += words.bytes;
      text += ':';
      AppendInteger(text, static_cast<std::uint64_t>(budget.over));
      text += words.pages;
      text += '\n';
      for (const site::SitePage& page : report.pages) {
        if (budget.Fails(page))
          AppendTotalLine(text, page, site::PageTotal(page, budget.column), words);
      }
    }
    if (!report.skipped.empty()) {
      text += words.skipped;
      AppendInteger(text, static_cast<std::uint64_t>(report.skipped.size()));
      text += '\n';
      for (const SiteSkipped& skipped : report.skipped) {
        text += "   ";
        text += skipped.shown;
        text += words.separator;
        text += skipped.reason;
        text += '\n';
      }
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (report.baseline) out << BaselineLines(*report.baseline, report.lang, true);
  }
};

}  // namespace

const ReportWriter& TextWriter() {
  static const Text writer;
  return writer;
}

}  // namespace pagetally::report
