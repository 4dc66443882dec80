// SPDX-License-Identifier: MIT
#include <ostream>
#include <string>

#include "report/BaselineText.h"
#include "report/ByteText.h"
#include "report/FailureReasons.h"
#include "report/MarkdownCode.h"
#include "report/ReportWriters.h"

namespace pagetally::report {
namespace {

std::string AuditCell(const EntryAudit& audit) {
  std::string cell;
  for (const AuditFinding f : audit.findings) {
    cell += (cell.empty() ? "" : ", ") + std::string(FindingKey(f));
  }
  if (!audit.write.empty()) cell += ": write " + MarkdownCode(audit.write);
  if (!audit.twins.empty()) {
    cell += std::string(cell.empty() ? "" : "; ") + "twins";
    for (std::size_t i = 0; i < audit.twins.size(); ++i) {
      cell += (i ? ", " : " ") + MarkdownCode(audit.twins[i]);
    }
  }
  return cell;
}

// Each check asked for: its verdict, figure and limit, then what fails it, the first
// kListedFailures of them.
void WriteChecks(const std::vector<Verdict>& verdicts, bool site, std::ostream& out) {
  if (verdicts.empty()) return;
  out << '\n';
  for (const Verdict& verdict : verdicts) {
    out << "**" << VerdictName(verdict) << ": " << (verdict.failed ? "failed" : "passed") << "** · "
        << VerdictSummary(verdict, "English", site);
    if (verdict.kind == CheckKind::Budget && verdict.column != transfer::SizeColumn::Raw) {
      out << " (" << transfer::SizeColumnKey(verdict.column) << ')';
    }
    out << '\n';
    if ((verdict.kind == CheckKind::Budget || verdict.kind == CheckKind::Growth) && !site) {
      continue;
    }
    for (std::size_t i = 0; i < verdict.failures.size() && i < kListedFailures; ++i) {
      const CheckFailure& f = verdict.failures[i];
      out << "- ";
      if (verdict.kind == CheckKind::Growth) {
        out << MarkdownCode(f.page) << ": +" << f.figure << " bytes, limit " << f.limit
            << " bytes\n";
        continue;
      }
      if (verdict.kind == CheckKind::Budget) {
        out << MarkdownCode(f.page) << ": " << f.figure << (verdict.counts ? " files" : " bytes");
        if (!verdict.resource.empty()) {
          out << ", limit " << f.limit << (verdict.counts ? "" : " bytes");
        }
        out << '\n';
        continue;
      }
      if (!f.page.empty() && f.page != f.file) out << MarkdownCode(f.page) << ": ";
      out << MarkdownCode(f.file) << (f.line > 0 ? " line " + std::to_string(f.line) : "") << ": "
          << MarkdownCode(f.entry) << " (" << VisibleText(f.detail) << ")\n";
    }
    if (verdict.failures.size() > kListedFailures) {
      out << "- … and " << verdict.failures.size() - kListedFailures << " more\n";
    }
  }
}

// The comparison with the baseline: the totals, then a table of what changed.
void WriteBaseline(const BaselineComparison& comparison, bool site, std::ostream& out) {
  out << "\n**Compared with " << MarkdownCode(comparison.file) << "** · Total size: "
      << ColumnChange(comparison.totalBefore.raw, comparison.totalAfter.raw, " → ") << " bytes";
  if (comparison.totalBefore.gzip || comparison.totalAfter.gzip) {
    out << " · gzip: "
        << ColumnChange(comparison.totalBefore.gzip, comparison.totalAfter.gzip, " → ");
  }
  if (comparison.totalBefore.br || comparison.totalAfter.br) {
    out << " · br: " << ColumnChange(comparison.totalBefore.br, comparison.totalAfter.br, " → ");
  }
  out << " · " << (site ? "Pages" : "Entries") << ": " << comparison.countBefore << " → "
      << comparison.countAfter << '\n';
  if (comparison.changes.empty()) return;
  out << "\n| " << (site ? "Page" : "Entry") << " | Change | Before | After |\n|:--|:--|--:|--:|\n";
  for (const SizeChange& change : comparison.changes) {
    const auto number = [](const std::optional<std::uint64_t>& size) {
      return size ? std::to_string(*size) : std::string();
    };
    const std::optional<std::int64_t> delta = Change(change.before.raw, change.after.raw);
    out << "| " << MarkdownCode(change.name) << " | "
        << (change.kind == SizeChange::Kind::New    ? "new"
            : change.kind == SizeChange::Kind::Gone ? "gone"
            : delta                                 ? SignedText(*delta)
                                                    : "changed")
        << " | " << number(change.before.raw) << " | " << number(change.after.raw) << " |\n";
  }
}

class Markdown final : public ReportWriter {
 public:
  void WriteDocument(const DocumentReport& model, std::ostream& out) const override;
  void WriteSite(const SiteReport& model, std::ostream& out) const override;
};

void Markdown::WriteDocument(const DocumentReport& model, std::ostream& out) const {
  const bool rules = model.classicTotalBytes.has_value();
  out << "| # | Entry | On disk | State | Size | From | Line |" << (model.audited ? " Audit |" : "")
      << (model.gzipBytes ? " gzip |" : "") << (model.brBytes ? " br |" : "")
      << (rules ? " Rule | Column |" : "") << "\n|--:|:--|:--|:--|--:|--:|--:|"
      << (model.audited ? ":--|" : "") << (model.gzipBytes ? "--:|" : "")
      << (model.brBytes ? "--:|" : "") << (rules ? ":--|--:|" : "") << '\n';
  for (const ReportEntry& e : model.entries) {
    const bool found = e.state == scan::EntryState::Found;
    std::string state(scan::StateKey(e.state));
    if (e.state == scan::EntryState::Unusable) state += ": " + std::string(ReasonKey(e.reason));
    out << "| " << e.index << " | " << MarkdownCode(e.entry) << " | "
        << (found ? MarkdownCode(e.path) : "") << " | " << state << " | "
        << (found ? std::to_string(e.size) : "") << " | "
        << (e.referrer > 0 ? std::to_string(e.referrer) : "") << " | "
        << (e.referrer > 0 ? std::to_string(e.line) : "") << " |";
    if (model.audited) out << ' ' << (e.audit ? AuditCell(*e.audit) : "") << " |";
    // A file sent as it is shows its format beside the figure.
    const std::string asIs = e.sentAsIs.empty() ? "" : " (" + std::string(e.sentAsIs) + ")";
    if (model.gzipBytes) out << ' ' << (e.gzip ? std::to_string(*e.gzip) + asIs : "") << " |";
    if (model.brBytes) out << ' ' << (e.br ? std::to_string(*e.br) + asIs : "") << " |";
    if (rules) {
      out << ' ' << e.rule << " | "
          << (e.referrer > 0 && e.column > 0 ? std::to_string(e.column) : "") << " |";
    }
    out << '\n';
  }
  if (model.why) return;
  out << "\nProcessed: " << model.processed << " · Absent: " << model.absent
      << " · Total: " << model.processed + model.absent << " · Total size: " << model.totalBytes
      << " bytes (report: " << model.totalText << ")";
  if (model.turnedAway > 0) {
    out << " · List full, not followed: " << (model.turnedAwayPastLimit ? "more than " : "")
        << model.turnedAway;
  }
  if (model.gzipBytes) out << " · gzip: " << *model.gzipBytes << " bytes";
  if (model.brBytes) out << " · br: " << *model.brBytes << " bytes";
  if (model.classicTotalBytes) {
    out << " · Classic rules: " << *model.classicTotalBytes << " bytes"
        << " · External: " << model.external;
  }
  out << '\n';
  WriteChecks(model.verdicts, false, out);
  if (model.baseline) WriteBaseline(*model.baseline, false, out);
}

void Markdown::WriteSite(const SiteReport& model, std::ostream& out) const {
  const bool gzip = model.encodings.gzip;
  const bool br = model.encodings.br;
  const bool budget = model.budget.has_value();
  const bool classic = model.extendedRules;
  out << "| Page | Files | Absent | Size |" << (gzip ? " gzip |" : "") << (br ? " br |" : "")
      << (classic ? " Classic rules | External |" : "") << (budget ? " Budget |" : "")
      << "\n|:--|--:|--:|--:|" << (gzip ? "--:|" : "") << (br ? "--:|" : "")
      << (classic ? "--:|--:|" : "") << (budget ? ":--|" : "") << '\n';
  for (const site::SitePage& page : model.pages) {
    out << "| " << MarkdownCode(page.document->shown) << " | " << page.entries
        << (page.turnedAway > 0 ? " (list full)" : "") << " | " << page.absent << " | "
        << page.total << " |";
    if (gzip) out << ' ' << page.gzipTotal.value_or(0) << " |";
    if (br) out << ' ' << page.brTotal.value_or(0) << " |";
    if (classic) out << ' ' << page.classicTotal.value_or(0) << " | " << page.external << " |";
    if (budget) out << ' ' << (model.budget->Fails(page) ? "over" : "") << " |";
    out << '\n';
  }
  out << "\nPages: " << model.pages.size() << " · With absent files: " << model.absentPages;
  if (budget) {
    const transfer::SizeColumn column = model.budget->column;
    out << " · Over the budget of " << model.budget->bytes << " bytes"
        << (column == transfer::SizeColumn::Raw
                ? ""
                : " (" + std::string(transfer::SizeColumnKey(column)) + ")")
        << ": " << model.budget->over;
  }
  out << '\n';
  WriteChecks(model.verdicts, true, out);
  if (model.baseline) WriteBaseline(*model.baseline, true, out);
  if (!model.shared.empty()) {
    out << "\n| Shared file | Pages | Size |\n|:--|--:|--:|\n";
    for (const SiteSharedFile& file : model.shared) {
      out << "| " << MarkdownCode(file.shown) << " | " << file.pages << " | " << file.length
          << " |\n";
    }
  }
  if (model.skipped.empty()) return;
  out << "\n| Skipped | Reason |\n|:--|:--|\n";
  for (const SiteSkipped& skipped : model.skipped) {
    out << "| " << MarkdownCode(skipped.shown) << " | " << skipped.reason << " |\n";
  }
}

}  // namespace

const ReportWriter& MarkdownWriter() {
  static const Markdown writer;
  return writer;
}

}  // namespace pagetally::report
