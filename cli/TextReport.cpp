/*
 * Writes a reference chain and the audit as plain text, with "referrer:line: " in front of an
 * entry that was referred to. WriteAuditText finds the referrer by the number in the entry,
 * through Place, while WriteChainText takes the entry just before.
 */
#include <ostream>

#include "cli/ReportFormats.h"

namespace pagetally::cli {
namespace {

// Where the entry's reference stands, "referrer:line: ", so that editors and build logs
// can jump there; nothing for the document itself.
void Place(const ReportModel& model, const ReportEntry& e, std::ostream& out) {
  // Referrers are numbered from 1: referrer 3 is entries[2], and 0 or less means there is none.
  if (e.referrer <= 0) return;
  out << model.entries[static_cast<std::size_t>(e.referrer - 1)].entry << ':' << e.line << ": ";
}

}  // namespace

void WriteChainText(const ReportModel& chain, std::ostream& out) {
  for (std::size_t i = 0; i < chain.entries.size(); ++i) {
    const ReportEntry& e = chain.entries[i];
    if (i > 0) out << chain.entries[i - 1].entry << ':' << e.line << ": ";
    out << e.entry << '\n';
  }
}

void WriteAuditText(const ReportModel& model, std::ostream& out) {
  for (const ReportEntry& e : model.entries) {
    if (!e.audit || e.audit->empty()) continue;
    // Findings and twins are reported apart: an entry with both gets two lines, each with its
    // place.
    if (!e.audit->findings.empty()) {
      Place(model, e, out);
      out << e.entry << ": ";
      for (std::size_t i = 0; i < e.audit->findings.size(); ++i) {
        out << (i ? ", " : "") << FindingKey(e.audit->findings[i]);
      }
      out << ": write " << e.audit->write << '\n';
    }
    if (!e.audit->twins.empty()) {
      Place(model, e, out);
      out << e.entry << ": case twins on disk:";
      for (std::size_t i = 0; i < e.audit->twins.size(); ++i) {
        out << (i ? ", " : " ") << e.audit->twins[i];
      }
      out << '\n';
    }
  }
}

}  // namespace pagetally::cli
