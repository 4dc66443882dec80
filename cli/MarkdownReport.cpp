#include <algorithm>
#include <ostream>
#include <string>

#include "cli/ByteText.h"
#include "cli/ReportFormats.h"

namespace pagetally::cli {
namespace {

// `bytes` as a code span that a table cell can hold: the pipe escaped, a fence longer
// than any run of backticks inside, a blank inside the fence where the text starts or ends
// with a backtick or a blank.
std::string Code(std::string_view bytes) {
  if (bytes.empty()) return "(empty)";
  std::string text = VisibleText(bytes);
  std::size_t longest = 0;
  std::size_t run = 0;
  for (const char c : text) {
    run = c == '`' ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  std::string escaped;
  for (const char c : text) {
    if (c == '|') escaped += '\\';
    escaped += c;
  }
  const std::string fence(longest + 1, '`');
  const bool pad = escaped.front() == '`' || escaped.back() == '`' || escaped.front() == ' ' ||
                   escaped.back() == ' ';
  return fence + (pad ? " " : "") + escaped + (pad ? " " : "") + fence;
}

std::string AuditCell(const EntryAudit& audit) {
  std::string cell;
  for (const AuditFinding f : audit.findings) {
    cell += (cell.empty() ? "" : ", ") + std::string(FindingKey(f));
  }
  if (!audit.write.empty()) cell += ": write " + Code(audit.write);
  if (!audit.twins.empty()) {
    cell += std::string(cell.empty() ? "" : "; ") + "twins";
    for (std::size_t i = 0; i < audit.twins.size(); ++i) {
      cell += (i ? ", " : " ") + Code(audit.twins[i]);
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
    const bool found = e.state == scan::EntryState::Found;
    std::string state(scan::StateKey(e.state));
    if (e.state == scan::EntryState::Unusable) state += ": " + std::string(ReasonKey(e.reason));
    out << "| " << e.index << " | " << Code(e.entry) << " | " << (found ? Code(e.path) : "")
        << " | " << state << " | " << (found ? std::to_string(e.size) : "") << " | "
        << (e.referrer > 0 ? std::to_string(e.referrer) : "") << " | "
        << (e.referrer > 0 ? std::to_string(e.line) : "") << " |";
    if (model.audited) out << ' ' << (e.audit ? AuditCell(*e.audit) : "") << " |";
    // A file sent as it is shows its format beside the figure.
    const std::string asIs = e.sentAsIs.empty() ? "" : " (" + std::string(e.sentAsIs) + ")";
    if (model.gzipBytes) out << ' ' << (e.gzip ? std::to_string(*e.gzip) + asIs : "") << " |";
    if (model.brBytes) out << ' ' << (e.br ? std::to_string(*e.br) + asIs : "") << " |";
    if (rules) out << ' ' << e.rule << " |";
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
  if (model.classicTotalBytes) out << " · Classic rules: " << *model.classicTotalBytes << " bytes";
  out << '\n';
}

}  // namespace pagetally::cli
