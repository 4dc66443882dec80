/*
 * Prints a report as a Markdown table with one row per entry, then a line of totals. The header
 * and the rows test the same conditions in the same order to choose the optional columns, so a new
 * column has to be added to the header, its alignment row and the row loop alike. Text from
 * entries and their paths passes through MarkdownCode before it reaches a cell.
 */
#include <ostream>
#include <string>

#include "cli/MarkdownCode.h"
#include "cli/ReportFormats.h"

namespace pagetally::cli {
namespace {

// Finding keys come first, separated by commas, then the write form, then the twins. Findings a
// and b with twins x and y give "a, b; twins x, y", the names in MarkdownCode form; with nothing
// before them, the twins start the cell without "; ".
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

}  // namespace

void WriteMarkdownReport(const ReportModel& model, std::ostream& out) {
  const bool rules = model.classicTotalBytes.has_value();
  out << "| # | Entry | On disk | State | Size | From | Line |" << (model.audited ? " Audit |" : "")
      << (model.gzipBytes ? " gzip |" : "") << (model.brBytes ? " br |" : "")
      << (rules ? " Rule |" : "") << "\n|--:|:--|:--|:--|--:|--:|--:|"
      << (model.audited ? ":--|" : "") << (model.gzipBytes ? "--:|" : "")
      << (model.brBytes ? "--:|" : "") << (rules ? ":--|" : "") << '\n';
  for (const ReportEntry& e : model.entries) {
    // An entry that was not found keeps its row but leaves the path and size cells blank, so that
    // a size of 0 means an empty file.
    const bool found = e.state == scan::EntryState::Found;
    std::string state(scan::StateKey(e.state));
    if (e.state == scan::EntryState::Unusable) state += ": " + std::string(ReasonKey(e.reason));
    out << "| " << e.index << " | " << MarkdownCode(e.entry) << " | "
        << (found ? MarkdownCode(e.path) : "") << " | " << state << " | "
        << (found ? std::to_string(e.size) : "") << " | "
        << (e.referrer > 0 ? std::to_string(e.referrer) : "") << " | "
        << (e.referrer > 0 ? std::to_string(e.line) : "") << " |";
    // A missing audit or compressed size still yields a blank cell; dropping the cell would shift
    // the later ones under the wrong headings.
    if (model.audited) out << ' ' << (e.audit ? AuditCell(*e.audit) : "") << " |";
    // A file sent as it is shows its format beside the figure.
    const std::string asIs = e.sentAsIs.empty() ? "" : " (" + std::string(e.sentAsIs) + ")";
    if (model.gzipBytes) out << ' ' << (e.gzip ? std::to_string(*e.gzip) + asIs : "") << " |";
    if (model.brBytes) out << ' ' << (e.br ? std::to_string(*e.br) + asIs : "") << " |";
    if (rules) out << ' ' << e.rule << " |";
    out << '\n';
  }
  // A --why chain holds part of the report's entries, so the totals are left out.
  if (model.why) return;
  out << "\nProcessed: " << model.processed << " · Absent: " << model.absent
      << " · Total: " << model.processed + model.absent << " · Total size: " << model.totalBytes
      << " bytes (report: " << model.totalText << ")";
  if (model.turnedAway > 0) {
    // Past the limit the count is a lower bound, hence "more than".
    out << " · List full, not followed: " << (model.turnedAwayPastLimit ? "more than " : "")
        << model.turnedAway;
  }
  if (model.gzipBytes) out << " · gzip: " << *model.gzipBytes << " bytes";
  if (model.brBytes) out << " · br: " << *model.brBytes << " bytes";
  if (model.classicTotalBytes) out << " · Classic rules: " << *model.classicTotalBytes << " bytes";
  out << '\n';
}

}  // namespace pagetally::cli
