// SPDX-License-Identifier: MIT
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "report/CsvRow.h"
#include "report/ReportWriters.h"

namespace pagetally::report {
namespace {

std::string Joined(const std::vector<std::string>& parts) {
  std::string joined;
  for (const std::string& part : parts) joined += (joined.empty() ? "" : ";") + part;
  return joined;
}

// Per entry (by its index) or per page (by its path), the keys of the checks that it fails,
// joined by ";".
std::map<int, std::string> FailedByEntry(const std::vector<Verdict>& verdicts) {
  std::map<int, std::string> failed;
  for (const Verdict& verdict : verdicts) {
    for (const CheckFailure& failure : verdict.failures) {
      std::string& keys = failed[failure.index];
      if (keys.ends_with(CheckKey(verdict.kind))) continue;  // twice on one entry
      keys += (keys.empty() ? "" : ";") + std::string(CheckKey(verdict.kind));
    }
  }
  return failed;
}

std::map<std::string, std::string> FailedByPage(const std::vector<Verdict>& verdicts) {
  std::map<std::string, std::string> failed;
  for (const Verdict& verdict : verdicts) {
    for (const CheckFailure& failure : verdict.failures) {
      std::string& keys = failed[failure.page];
      if (keys.ends_with(CheckKey(verdict.kind))) continue;  // a page's second absent entry
      keys += (keys.empty() ? "" : ";") + std::string(CheckKey(verdict.kind));
    }
  }
  return failed;
}

// With a baseline, each row's change: the signed change of its size, "new", or empty for
// none; by the entry's (page's) name.
std::map<std::string, std::string> ChangeByName(const BaselineComparison& comparison) {
  std::map<std::string, std::string> changes;
  for (const SizeChange& change : comparison.changes) {
    if (change.kind == SizeChange::Kind::New) {
      changes[change.name] = "new";
    } else if (const auto delta = Change(change.before.raw, change.after.raw)) {
      changes[change.name] = SignedText(*delta);
    }
  }
  return changes;
}

class Csv final : public ReportWriter {
 public:
  void WriteDocument(const DocumentReport& model, std::ostream& out) const override;
  void WriteSite(const SiteReport& model, std::ostream& out) const override;
};

void Csv::WriteDocument(const DocumentReport& model, std::ostream& out) const {
  std::vector<std::string> header = {"index", "entry",  "reference", "referrer", "line",
                                     "state", "reason", "size",      "path"};
  if (model.audited) header.insert(header.end(), {"findings", "write", "twins"});
  if (model.gzipBytes) header.emplace_back("gzip");
  if (model.brBytes) header.emplace_back("br");
  if (model.gzipBytes || model.brBytes) header.emplace_back("sentAsIs");
  if (model.classicTotalBytes) header.insert(header.end(), {"rule", "column"});
  const bool checked = !model.verdicts.empty();
  if (checked) header.emplace_back("failed");
  if (model.baseline) header.emplace_back("change");
  WriteCsvRow(header, out);
  std::map<int, std::string> failed = FailedByEntry(model.verdicts);
  std::map<std::string, std::string> changes;
  if (model.baseline) changes = ChangeByName(*model.baseline);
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
    if (model.gzipBytes || model.brBytes) fields.emplace_back(e.sentAsIs);
    if (model.classicTotalBytes) {
      fields.emplace_back(e.rule);
      fields.push_back(e.referrer > 0 && e.column > 0 ? std::to_string(e.column) : "");
    }
    if (checked) fields.push_back(failed[e.index]);
    if (model.baseline) fields.push_back(changes[e.entry]);
    WriteCsvRow(fields, out);
  }
  // Entries gone since the baseline: no index, the state "gone" and their size then.
  if (!model.baseline) return;
  for (const SizeChange& change : model.baseline->changes) {
    if (change.kind != SizeChange::Kind::Gone) continue;
    std::vector<std::string> fields(header.size());
    fields[1] = change.name;
    fields[5] = "gone";
    if (change.before.raw) fields[7] = std::to_string(*change.before.raw);
    if (change.before.raw)
      fields.back() = SignedText(-static_cast<std::int64_t>(*change.before.raw));
    WriteCsvRow(fields, out);
  }
}

// One table, as RFC 4180 has it: the shared files' rows leave the page columns empty,
// and the pages' rows the count of pages.
void Csv::WriteSite(const SiteReport& model, std::ostream& out) const {
  const bool gzip = model.encodings.gzip;
  const bool br = model.encodings.br;
  std::vector<std::string> header = {"kind", "path", "processed", "absent", "total", "size"};
  if (gzip) header.emplace_back("gzip");
  if (br) header.emplace_back("br");
  if (model.extendedRules) header.insert(header.end(), {"classic", "external"});
  header.emplace_back("listFull");
  if (model.budget) header.emplace_back("overBudget");
  header.emplace_back("pages");
  // Skipped folders and pages say why in a column of their own, there only when any are.
  const bool skipped = !model.skipped.empty();
  const std::size_t pagesAt = header.size() - 1;
  const std::size_t reasonAt = header.size();
  if (skipped) header.emplace_back("reason");
  const bool checked = !model.verdicts.empty();
  if (checked) header.emplace_back("failed");
  if (model.baseline) header.emplace_back("change");
  WriteCsvRow(header, out);
  std::map<std::string, std::string> failed = FailedByPage(model.verdicts);
  std::map<std::string, std::string> changes;
  if (model.baseline) changes = ChangeByName(*model.baseline);
  const auto flag = [](bool value) { return std::string(value ? "true" : "false"); };
  for (const site::SitePage& page : model.pages) {
    std::vector<std::string> fields = {"page",
                                       page.document->shown,
                                       std::to_string(page.entries - page.absent),
                                       std::to_string(page.absent),
                                       std::to_string(page.entries),
                                       std::to_string(page.total)};
    if (gzip) fields.push_back(std::to_string(page.gzipTotal.value_or(0)));
    if (br) fields.push_back(std::to_string(page.brTotal.value_or(0)));
    if (model.extendedRules) {
      fields.push_back(std::to_string(page.classicTotal.value_or(0)));
      fields.push_back(std::to_string(page.external));
    }
    fields.push_back(flag(page.turnedAway > 0));
    if (model.budget) fields.push_back(flag(model.budget->Fails(page)));
    fields.emplace_back();
    if (skipped) fields.emplace_back();
    if (checked) fields.push_back(failed[page.document->shown]);
    if (model.baseline) fields.push_back(changes[page.document->shown]);
    WriteCsvRow(fields, out);
  }
  // Pages gone since the baseline: the kind "gone" and their size then.
  if (model.baseline) {
    for (const SizeChange& change : model.baseline->changes) {
      if (change.kind != SizeChange::Kind::Gone) continue;
      std::vector<std::string> fields(header.size());
      fields[0] = "gone";
      fields[1] = change.name;
      if (change.before.raw) {
        fields[5] = std::to_string(*change.before.raw);
        fields.back() = SignedText(-static_cast<std::int64_t>(*change.before.raw));
      }
      WriteCsvRow(fields, out);
    }
  }
  for (const SiteSharedFile& file : model.shared) {
    std::vector<std::string> fields = {"shared", file.shown, "",
                                       "",       "",         std::to_string(file.length)};
    fields.resize(header.size());
    fields[pagesAt] = std::to_string(file.pages);
    WriteCsvRow(fields, out);
  }
  for (const SiteSkipped& path : model.skipped) {
    std::vector<std::string> fields(header.size());
    fields[0] = "skipped";
    fields[1] = path.shown;
    fields[reasonAt] = path.key;
    WriteCsvRow(fields, out);
  }
}

}  // namespace

const ReportWriter& CsvWriter() {
  static const Csv writer;
  return writer;
}

}  // namespace pagetally::report
