/*
 * Writes the report model as one JSON object: the version, the entries, then the counts and
 * totals. WriteJsonReport lays out the outer object by hand, WriteEntry writes each entry on a
 * line of its own, and WriteAudit nests inside it. Output goes straight to the stream in order, so
 * every separator has to be right when it is written. Keys for optional data appear only when the
 * model holds that data.
 */
#include <ostream>
#include <string>

#include "cli/JsonMembers.h"
#include "cli/ReportFormats.h"

namespace pagetally::cli {
namespace {

// Bumped when a key changes meaning or goes away; new keys keep the version.
constexpr int kJsonVersion = 1;

// Writes only the value; the caller has already written the "audit" key.
void WriteAudit(const EntryAudit& audit, std::ostream& out) {
  out << "{\"findings\": [";
  for (std::size_t i = 0; i < audit.findings.size(); ++i) {
    out << (i ? ", " : "") << '"' << FindingKey(audit.findings[i]) << '"';
  }
  out << "]";
  JsonMembers members(out);
  // The findings were written by hand, past `members`, so the comma before its first key must be
  // written by hand as well.
  out << ", ";
  // An empty text becomes null, so the key is there in every audit.
  if (audit.write.empty()) {
    members.Null("write");
  } else {
    members.Text("write", audit.write);
  }
  out << ", \"twins\": [";
  for (std::size_t i = 0; i < audit.twins.size(); ++i) {
    out << (i ? ", " : "") << JsonQuoted(audit.twins[i]);
  }
  out << "]}";
}

void WriteEntry(const ReportEntry& entry, std::ostream& out) {
  out << '{';
  JsonMembers members(out);
  members.Number("index", entry.index);
  members.Text("entry", entry.entry);
  members.Text("reference", entry.reference);
  // A referrer of 0 means that no entry refers to this one, and then the line has no meaning
  // either; both keys stay, as null.
  if (entry.referrer > 0) {
    members.Number("referrer", entry.referrer);
    members.Number("line", entry.line);
  } else {
    members.Null("referrer");
    members.Null("line");
  }
  members.Text("state", scan::StateKey(entry.state));
  // The state decides the keys: "reason" comes only with an unusable entry, "size" and "path" only
  // with a found one. Readers should look at "state" first.
  if (entry.state == scan::EntryState::Unusable) {
    members.Text("reason", scan::ReasonKey(entry.reason));
  }
  if (entry.state == scan::EntryState::Found) {
    members.Number("size", entry.size);
    members.Text("path", entry.path);
  }
  if (entry.audit) {
    members.Key("audit");
    WriteAudit(*entry.audit, out);
  }
  // Tests whether a size is there, not its value, so a size of 0 is still written.
  if (entry.gzip) members.Number("gzip", *entry.gzip);
  if (entry.br) members.Number("br", *entry.br);
  if (!entry.sentAsIs.empty()) members.Text("sentAsIs", entry.sentAsIs);
  if (!entry.rule.empty()) members.Text("rule", entry.rule);
  out << '}';
}

}  // namespace

void WriteJsonReport(const ReportModel& model, std::ostream& out) {
  out << "{\n  \"version\": " << kJsonVersion << ",\n";
  if (model.why) out << "  \"why\": " << JsonQuoted(*model.why) << ",\n";
  out << "  \"entries\": [";
  for (std::size_t i = 0; i < model.entries.size(); ++i) {
    // The comma goes before each entry but the first, so none trails after the last.
    out << (i ? ",\n    " : "\n    ");
    WriteEntry(model.entries[i], out);
  }
  // Without entries the bracket closes at once, giving "[]".
  out << (model.entries.empty() ? "]" : "\n  ]");
  // A report with a "why" carries no counts or totals at all, rather than zeros that could be
  // taken for results.
  if (!model.why) {
    out << ",\n  \"processed\": " << model.processed << ",\n  \"absent\": " << model.absent
        << ",\n  \"total\": " << model.processed + model.absent
        << ",\n  \"totalBytes\": " << model.totalBytes << ",\n  \"totalText\": \""
        << model.totalText << "\",\n  \"turnedAway\": " << model.turnedAway;
    // Past the count's limit the report says "more than"; so does this key.
    if (model.turnedAwayPastLimit) out << ",\n  \"turnedAwayPastLimit\": true";
    // Each of these starts with its own comma, so any of them can be left out without breaking the
    // object.
    if (model.gzipBytes) out << ",\n  \"gzipBytes\": " << *model.gzipBytes;
    if (model.brBytes) out << ",\n  \"brBytes\": " << *model.brBytes;
    if (model.classicTotalBytes) out << ",\n  \"classicTotalBytes\": " << *model.classicTotalBytes;
  }
  out << "\n}\n";
}

}  // namespace pagetally::cli
