/*
 * Writes the report model as CSV, a header row and then one row per entry. The optional columns
 * depend on the model as a whole, not on single entries, and the header and the rows test the same
 * conditions in the same order. That keeps all rows equally wide; an entry without a value gets an
 * empty field.
 */
#include <ostream>
#include <string>
#include <vector>

#include "cli/CsvRow.h"
#include "cli/ReportFormats.h"

namespace pagetally::cli {
namespace {

// Puts a list into one field: "a" and "b" give "a;b", an empty list gives "".
std::string Joined(const std::vector<std::string>& parts) {
  std::string joined;
  for (const std::string& part : parts) joined += (joined.empty() ? "" : ";") + part;
  return joined;
}

}  // namespace

void WriteCsvReport(const ReportModel& model, std::ostream& out) {
  // A new column must be added at the same place here and in the row loop below.
  std::vector<std::string> header = {"index", "entry",  "reference", "referrer", "line",
                                     "state", "reason", "size",      "path"};
  if (model.audited) header.insert(header.end(), {"findings", "write", "twins"});
  if (model.gzipBytes) header.emplace_back("gzip");
  if (model.brBytes) header.emplace_back("br");
  if (model.gzipBytes || model.brBytes) header.emplace_back("sentAsIs");
  if (model.classicTotalBytes) header.emplace_back("rule");
  WriteCsvRow(header, out);
  for (const ReportEntry& e : model.entries) {
    const bool found = e.state == scan::EntryState::Found;
    std::vector<std::string> fields = {
        std::to_string(e.index),
        e.entry,
        e.reference,
        e.referrer > 0 ? std::to_string(e.referrer) : "",
        e.referrer > 0 ? std::to_string(e.line) : "",
        std::string(scan::StateKey(e.state)),
        std::string(scan::ReasonKey(e.reason)),
        found ? std::to_string(e.size) : "",
        found ? e.path : "",
    };
    // Tests the model, not the entry: one without an audit still pushes three blank fields, or the
    // columns after them would shift left.
    if (model.audited) {
      std::vector<std::string> findings;
      if (e.audit) {
        for (const AuditFinding f : e.audit->findings) findings.emplace_back(FindingKey(f));
      }
      fields.push_back(Joined(findings));
      fields.push_back(e.audit ? e.audit->write : "");
      fields.push_back(e.audit ? Joined(e.audit->twins) : "");
    }
    const auto size = [](const std::optional<std::uint64_t>& bytes) {
      return bytes ? std::to_string(*bytes) : std::string();
    };
    if (model.gzipBytes) fields.push_back(size(e.gzip));
    if (model.brBytes) fields.push_back(size(e.br));
    // One column serves both encodings, hence the "or".
    if (model.gzipBytes || model.brBytes) fields.emplace_back(e.sentAsIs);
    if (model.classicTotalBytes) fields.emplace_back(e.rule);
    WriteCsvRow(fields, out);
  }
}

}  // namespace pagetally::cli
