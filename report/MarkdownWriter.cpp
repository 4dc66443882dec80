// SPDX-License-Identifier: MIT
#include <ostream>
#include <string>

#include "report/BaselineText.h"
#include "report/ByteText.h"
#include "report/FailureReasons.h"
#include "report/MarkdownCode.h"
#include "report/ReportNames.h"
#include "report/ReportView.h"
#include "report/ReportWriters.h"

namespace pagetally::report {
namespace {

namespace n = names;

// Renders a document's or a site's report as Markdown on the caller's stream: a main table, a line
// of totals, then the checks, the baseline comparison and further tables where the model has them.
// Heads and rows are written separately, so an optional column needs the same condition and the
// same position in both. Entry names and paths pass through MarkdownCode, which keeps a pipe in
// them from ending a cell. The helpers shared by both reports take a flag or a noun that tells
// pages from entries.
std::string AuditCell(const EntryAudit& audit) {
  std::string cell;
  for (const AuditFinding f : audit.findings) {
    cell += (cell.empty() ? "" : ", ") + std::string(FindingKey(f));
  }
  // The auditor fills write only when there are findings, so the colon here follows their list.
  if (!audit.write.empty()) cell += ": write " + MarkdownCode(audit.write);
  // Twins can turn up without any finding; the semicolon is written only when something stands
  // before them.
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
  // Returning before the blank line keeps a report without checks free of a stray gap.
  if (verdicts.empty()) return;
  out << '\n';
  for (const Verdict& verdict : verdicts) {
    out << "**" << VerdictName(verdict) << ": " << (verdict.failed ? "failed" : "passed") << "** · "
        << VerdictSummary(verdict, "English", site);
    // Raw is the unmarked case; a budget on another column names it, so that its figure is not
    // taken for the plain size.
    if (verdict.kind == CheckKind::Budget && verdict.column != transfer::SizeColumn::Raw) {
      out << " (" << transfer::SizeColumnKey(verdict.column) << ')';
    }
    out << '\n';
    // A document's budget or growth is told by its summary line alone; the items below name pages
    // and serve a site.
    if ((verdict.kind == CheckKind::Budget || verdict.kind == CheckKind::Growth) && !site) {
      continue;
    }
    // Uses the same bound as the "more" line below: with five failures beyond kListedFailures,
    // that line says "… and 5 more".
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
        // A budget for one resource repeats its limit on each item, such as "12 files, limit 10"
        // when it counts files; otherwise the item has the figure alone.
        if (!verdict.resource.empty()) {
          out << ", limit " << f.limit << (verdict.counts ? "" : " bytes");
        }
        out << '\n';
        continue;
      }
      // The page is left out when it is the file itself, so one name is not printed twice.
      if (!f.page.empty() && f.page != f.file) out << MarkdownCode(f.page) << ": ";
      out << MarkdownCode(f.file) << (f.line > 0 ? " line " + std::to_string(f.line) : "") << ": "
          << MarkdownCode(f.entry.str()) << " (" << VisibleText(f.detail) << ")\n";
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
  // One side with a figure is enough, so an encoding measured in only one of the two runs still
  // shows up.
  if (comparison.totalBefore.gzip || comparison.totalAfter.gzip) {
    out << " · gzip: "
        << ColumnChange(comparison.totalBefore.gzip, comparison.totalAfter.gzip, " → ");
  }
  if (comparison.totalBefore.br || comparison.totalAfter.br) {
    out << " · br: " << ColumnChange(comparison.totalBefore.br, comparison.totalAfter.br, " → ");
  }
  out << " · " << (site ? "Pages" : "Entries") << ": " << comparison.countBefore << " → "
      << comparison.countAfter << '\n';
  // The totals line stands alone when nothing changed, rather than above a table without rows.
  if (comparison.changes.empty()) return;
  out << "\n| " << (site ? n::kPage : n::kEntry).label << " | " << n::kChange.label
      << " | Before | After |\n|:--|:--|--:|--:|\n";
  for (const SizeChange& change : comparison.changes) {
    // A missing size gives an empty cell, which keeps it apart from a real size of 0.
    const auto number = [](const std::optional<std::uint64_t>& size) {
      return size ? std::to_string(*size) : std::string();
    };
    // The delta is used only for a change that is neither New nor Gone; "changed" is the fallback
    // when there is no delta to print.
    const std::optional<std::int64_t> delta = Change(change.before.raw, change.after.raw);
    out << "| " << MarkdownCode(change.name) << " | "
        << (change.kind == SizeChange::Kind::New    ? "new"
            : change.kind == SizeChange::Kind::Gone ? "gone"
            : delta                                 ? SignedText(*delta)
                                                    : "changed")
        << " | " << number(change.before.raw) << " | " << number(change.after.raw) << " |\n";
  }
}

// A table's head of labels and its line of alignments ('r' right, 'l' left).
struct Head {
  // Both lines start with the outer pipe and each Add closes one cell in both, so their column
  // counts stay equal.
  std::string labels = "|";
  std::string rule = "|";
  void Add(const ReportName& name, char align) { Add(name.label, align); }
  // Adding "Size" with 'r' to an empty head gives "| Size |" over "|--:|"; an align other than 'r'
  // counts as left.
  void Add(std::string_view label, char align) {
    labels += " " + std::string(label) + " |";
    rule += align == 'r' ? "--:|" : ":--|";
  }
  void Write(std::ostream& out) const { out << labels << '\n' << rule << '\n'; }
};

// "Shown: 3 of 7 entries" under a table that --top or --only-failures cut.
void WriteShown(const Shown& shown, std::size_t count, std::string_view what, std::ostream& out) {
  if (!shown.cut) return;
  out << "\nShown: " << count << " of " << shown.of << ' ' << what << '\n';
}

// The links that the audit found wanting: absent, or found only as the volume forgives.
void WriteLinks(const DocumentReport& model, std::ostream& out) {
  // Holds pointers into model.links, which stays unchanged for the length of the call.
  std::vector<const LinkAudit*> wanting;
  for (const LinkAudit& link : model.links) {
    // A link that exists and has only twins, without findings, is not listed.
    if (!link.exists || !link.audit.findings.empty()) wanting.push_back(&link);
  }
  if (wanting.empty()) return;
  Head head;
  head.Add(n::kTarget, 'l');
  head.Add(n::kReferrer, 'l');
  head.Add(n::kLine, 'r');
  head.Add(n::kColumn, 'r');
  head.Add(n::kExists, 'l');
  head.Add(n::kAudit, 'l');
  head.Add(n::kRule, 'l');
  out << '\n';
  head.Write(out);
  for (const LinkAudit* link : wanting) {
    const ReportEntry* from = EntryOfIndex(model, link->referrer);
    // A referrer that is not among the entries leaves its cell blank. The audit cell is filled
    // only for a link that exists, since AuditLinks audits no other.
    out << "| " << MarkdownCode(link->target) << " | " << (from ? MarkdownCode(from->entry) : "")
        << " | " << link->line << " | " << link->column << " | " << (link->exists ? "yes" : "no")
        << " | " << (link->exists ? AuditCell(link->audit) : "") << " | " << link->rule << " |\n";
  }
}

// Has no fields: everything comes from the model and the stream, which is why one shared instance
// can serve every call.
class Markdown final : public ReportWriter {
 public:
  void WriteDocument(const DocumentReport& model, std::ostream& out) const override;
  void WriteSite(const SiteReport& model, std::ostream& out) const override;
};

void Markdown::WriteDocument(const DocumentReport& model, std::ostream& out) const {
  const bool rules = model.extendedRules;
  Head head;
  head.Add(n::kIndex, 'r');
  head.Add(n::kEntry, 'l');
  head.Add(n::kPath, 'l');
  head.Add(n::kState, 'l');
  head.Add(n::kSize, 'r');
  head.Add(n::kReferrer, 'l');
  head.Add(n::kLine, 'r');
  // The optional cells of each row below follow this order: audit, gzip, br, rule, column.
  if (model.audited) head.Add(n::kAudit, 'l');
  if (model.gzipBytes) head.Add(n::kGzip, 'r');
  if (model.brBytes) head.Add(n::kBr, 'r');
  if (rules) {
    head.Add(n::kRule, 'l');
    head.Add(n::kColumn, 'r');
  }
  const Shown shown = ShownEntries(model);
  // A table that is empty by itself still gets its head; one that was cut down to no rows leaves
  // only the "Shown: 0 of …" line.
  if (!shown.entries.empty() || !shown.cut) head.Write(out);
  for (const ReportEntry* entry : shown.entries) {
    const ReportEntry& e = *entry;
    const bool found = e.state == scan::EntryState::Found;
    std::string state(scan::StateKey(e.state));
    if (e.state == scan::EntryState::Unusable) state += ": " + std::string(ReasonKey(e.reason));
    // The referring file by its name, which stays readable when the table is cut.
    const ReportEntry* from = e.referrer > 0 ? EntryOfIndex(model, e.referrer) : nullptr;
    // A referrer of 0 means that no entry led here, so both the referring name and the line stay
    // blank.
    out << "| " << e.index << " | " << MarkdownCode(e.entry) << " | "
        << (found ? MarkdownCode(e.path) : "") << " | " << state << " | "
        << (found ? std::to_string(e.size) : "") << " | " << (from ? MarkdownCode(from->entry) : "")
        << " | " << (e.referrer > 0 ? std::to_string(e.line) : "") << " |";
    // An entry without an audit still writes its closing pipe, or the cells after it would move
    // one column to the left.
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
  // With why set the report ends at the table: no totals, links, checks or baseline follow.
  if (model.why) return;
  WriteShown(shown, shown.entries.size(), "entries", out);
  // Starts each item after the first on the totals line; the first is written directly, as it
  // needs no separator.
  const auto label = [&out](const ReportName& name) { out << " · " << name.label << ": "; };
  out << '\n' << n::kProcessed.label << ": " << model.processed;
  label(n::kAbsent);
  out << model.absent;
  label(n::kTotal);
  // Entries are counted as processed or absent, so 5 processed and 2 absent give a total of 7.
  out << model.processed + model.absent;
  label(n::kTotalBytes);
  out << model.totalBytes << " bytes (" << n::kTotalText.label << ": " << model.totalText << ")";
  // When turnedAwayPastLimit is set the count is only a lower bound, hence "more than".
  if (model.turnedAway > 0) {
    label(n::kTurnedAway);
    out << (model.turnedAwayPastLimit ? "more than " : "") << model.turnedAway;
  }
  if (model.gzipBytes) {
    label(n::kGzipBytes);
    out << *model.gzipBytes << " bytes";
  }
  if (model.brBytes) {
    label(n::kBrBytes);
    out << *model.brBytes << " bytes";
  }
  // The external count depends on the classic total and appears only along with it.
  if (model.classicTotalBytes) {
    label(n::kClassicTotalBytes);
    out << *model.classicTotalBytes << " bytes";
    label(n::kExternal);
    out << model.external;
  }
  out << '\n';
  // A view of failures only drops the links table, but the checks and the baseline are still
  // written.
  if (!model.view.onlyFailures) WriteLinks(model, out);
  WriteChecks(model.verdicts, false, out);
  if (model.baseline) WriteBaseline(*model.baseline, false, out);
}

void Markdown::WriteSite(const SiteReport& model, std::ostream& out) const {
  const bool gzip = model.encodings.gzip;
  const bool br = model.encodings.br;
  const bool budget = model.budget.has_value();
  Head head;
  head.Add(n::kPage, 'l');
  head.Add(n::kTotal, 'r');
  head.Add(n::kAbsent, 'r');
  head.Add(n::kTotalBytes, 'r');
  if (gzip) head.Add(n::kGzipBytes, 'r');
  if (br) head.Add(n::kBrBytes, 'r');
  if (model.extendedRules) {
    head.Add(n::kClassicTotalBytes, 'r');
    head.Add(n::kExternal, 'r');
  }
  if (budget) head.Add(n::kOverBudget, 'l');
  const Shown shown = ShownPages(model);
  // As for a document, the head is dropped only when the cut left no rows.
  if (!shown.pages.empty() || !shown.cut) head.Write(out);
  for (const site::SitePage* shownPage : shown.pages) {
    const site::SitePage& page = *shownPage;
    out << "| " << MarkdownCode(page.document->shown) << " | " << page.entries
        << (page.turnedAway > 0 ? " (list full)" : "") << " | " << page.absent << " | "
        << page.total << " |";
    // A page without a figure shows 0 here, unlike the blank cell that a document's entry gets.
    if (gzip) out << ' ' << page.gzipTotal.value_or(0) << " |";
    if (br) out << ' ' << page.brTotal.value_or(0) << " |";
    if (model.extendedRules) {
      out << ' ' << page.classicTotal.value_or(0) << " | " << page.external << " |";
    }
    if (budget) out << ' ' << (model.budget->Fails(page) ? "over" : "") << " |";
    out << '\n';
  }
  WriteShown(shown, shown.pages.size(), "pages", out);
  // Counts all pages of the model, not the rows shown, so cutting the table does not change these
  // figures.
  out << '\n'
      << n::kPageCount.label << ": " << model.pages.size() << " · " << n::kAbsentPages.label << ": "
      << model.absentPages;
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
  if (!model.shared.empty() && !model.view.onlyFailures) {
    Head shared;
    shared.Add(n::kSharedFile, 'l');
    shared.Add(n::kPages, 'r');
    shared.Add(n::kSize, 'r');
    out << '\n';
    shared.Write(out);
    for (const SiteSharedFile& file : model.shared) {
      out << "| " << MarkdownCode(file.shown) << " | " << file.pages << " | " << file.length
          << " |\n";
    }
  }
  // In a view of failures only, skipped paths appear just when they count as a failure. This
  // return ends the report, so a section added below it would depend on the same condition.
  if (model.skipped.empty() || (model.view.onlyFailures && !model.SkippedFails())) return;
  Head skipped;
  skipped.Add(n::kSkipped, 'l');
  skipped.Add(n::kReason, 'l');
  out << '\n';
  skipped.Write(out);
  for (const SiteSkipped& path : model.skipped) {
    out << "| " << MarkdownCode(path.shown) << " | " << path.reason << " |\n";
  }
}

}  // namespace

const ReportWriter& MarkdownWriter() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const Markdown writer;
  return writer;
}

}  // namespace pagetally::report
