// SPDX-License-Identifier: MIT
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

std::string PageLine(const site::SitePage& page, const SiteWords& words) {
  std::string line = page.document->shown;
  line += words.separator;
  line += scan::IntegerText(page.entries);
  line += words.files;
  line += scan::IntegerText(page.absent);
  line += words.absent;
  line += scan::IntegerText(page.total);
  line += words.bytes;
  if (page.gzipTotal) line += std::string(words.gzip) + scan::IntegerText(*page.gzipTotal);
  if (page.brTotal) line += std::string(words.br) + scan::IntegerText(*page.brTotal);
  if (page.classicTotal) {
    line += std::string(words.classic) + scan::IntegerText(*page.classicTotal);
    line += "," + scan::IntegerText(static_cast<std::uint64_t>(page.external)) +
            std::string(words.external);
  }
  if (page.turnedAway > 0) line += words.listFull;
  return line;
}

std::string TotalLine(const site::SitePage& page, std::uint64_t total, const SiteWords& words) {
  return "   " + page.document->shown + std::string(words.separator) + scan::IntegerText(total) +
         std::string(words.bytes);
}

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
    for (const site::SitePage& page : report.pages) out << PageLine(page, words) << '\n';
    out << words.pageCount << scan::IntegerText(static_cast<std::uint64_t>(report.pages.size()))
        << '\n'
        << words.absentPages << scan::IntegerText(static_cast<std::uint64_t>(report.absentPages))
        << '\n';
    if (!report.pages.empty()) {
      out << words.heaviest << '\n';
      for (std::size_t i = 0; i < report.pages.size() && i < kSiteListedPages; ++i) {
        out << TotalLine(report.pages[i], report.pages[i].total, words) << '\n';
      }
    }
    if (!report.shared.empty()) {
      out << words.shared << '\n';
      for (const SiteSharedFile& file : report.shared) {
        out << "   " << file.shown << words.separator
            << scan::IntegerText(static_cast<std::uint64_t>(file.pages)) << words.pagesWord
            << scan::IntegerText(file.length) << words.bytes << '\n';
      }
    }
    if (report.BudgetFails()) {
      const SiteBudget& budget = *report.budget;
      out << words.overBudget << scan::IntegerText(budget.bytes) << words.bytes << ':'
          << scan::IntegerText(static_cast<std::uint64_t>(budget.over)) << words.pages << '\n';
      for (const site::SitePage& page : report.pages) {
        if (budget.Fails(page)) {
          out << TotalLine(page, site::PageTotal(page, budget.column), words) << '\n';
        }
      }
    }
    if (!report.skipped.empty()) {
      out << words.skipped << scan::IntegerText(static_cast<std::uint64_t>(report.skipped.size()))
          << '\n';
      for (const SiteSkipped& skipped : report.skipped) {
        out << "   " << skipped.shown << words.separator << skipped.reason << '\n';
      }
    }
    if (report.baseline) out << BaselineLines(*report.baseline, report.lang, true);
  }
};

}  // namespace

const ReportWriter& TextWriter() {
  static const Text writer;
  return writer;
}

}  // namespace pagetally::report
