// SPDX-License-Identifier: MIT
#include <algorithm>
#include <charconv>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "report/CsvRow.h"
#include "report/ReportNames.h"
#include "report/ReportView.h"
#include "report/ReportWriters.h"

namespace pagetally::report {
namespace {

namespace n = names;

std::string Joined(const std::vector<std::string>& parts) {
  std::string joined;
  for (const std::string& part : parts) joined += (joined.empty() ? "" : ";") + part;
  return joined;
}

std::string Joined(const std::vector<std::string_view>& parts) {
  return Joined(std::vector<std::string>(parts.begin(), parts.end()));
}

std::string Number(const std::optional<std::uint64_t>& value) {
  return value ? std::to_string(*value) : std::string();
}

// A header of named columns; each row is filled by name, so that a column that this run
// leaves out takes no place and no row can put a value under another's head.
class CsvTable {
 public:
  explicit CsvTable(std::ostream& out) : out_(out) {}
  void Column(const ReportName& name) { heads_.push_back(name.key); }
  void Column(std::string_view key) { heads_.push_back(key); }
  void WriteHeader() const {
    WriteCsvRow(std::vector<std::string>(heads_.begin(), heads_.end()), out_);
  }
  // A row of the named cells, the others empty; a name not in the header is dropped.
  void Row(const std::map<std::string_view, std::string>& cells) const {
    std::vector<std::string> fields;
    fields.reserve(heads_.size());
    for (const std::string_view head : heads_) {
      const auto cell = cells.find(head);
      fields.push_back(cell == cells.end() ? std::string() : cell->second);
    }
    WriteCsvRow(fields, out_);
  }
  // The same row from `cellOf(head)`, the cell of each column (empty for none), appended
  // to `text`: a site's tens of thousands of page rows make no table of cells each.
  template <class CellOf>
  void AppendRow(CellOf cellOf, std::string& text) const {
    for (std::size_t i = 0; i < heads_.size(); ++i) {
      if (i > 0) text += ',';
      AppendCsvField(text, cellOf(heads_[i]));
    }
    text += "\r\n";
  }

 private:
  std::ostream& out_;
  std::vector<std::string_view> heads_;
};

// The keys joined by ";" of the checks that each entry (by its index) or each page (by its
// path) fails.
template <class Key, class KeyOf>
std::map<Key, std::string> FailedBy(const std::vector<Verdict>& verdicts, KeyOf keyOf) {
  std::map<Key, std::string> failed;
  for (const Verdict& verdict : verdicts) {
    for (const CheckFailure& failure : verdict.failures) {
      std::string& keys = failed[keyOf(failure)];
      if (keys.ends_with(CheckKey(verdict.kind))) continue;  // twice on one entry or page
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

std::string TotalChange(const BaselineComparison& comparison) {
  const auto delta = Change(comparison.totalBefore.raw, comparison.totalAfter.raw);
  return delta ? SignedText(*delta) : std::string();
}

// An audit's three parts, each a column of its own under "audit.".
constexpr std::string_view kAuditFindings = "audit.findings";
constexpr std::string_view kAuditWrite = "audit.write";
constexpr std::string_view kAuditTwins = "audit.twins";

void AddAudit(const EntryAudit& audit, std::map<std::string_view, std::string>& cells) {
  std::vector<std::string> findings;
  for (const AuditFinding f : audit.findings) findings.emplace_back(FindingKey(f));
  cells[kAuditFindings] = Joined(findings);
  cells[kAuditWrite] = audit.write;
  cells[kAuditTwins] = Joined(audit.twins);
}

class Csv final : public ReportWriter {
 public:
  void WriteDocument(const DocumentReport& model, std::ostream& out) const override;
  void WriteSite(const SiteReport& model, std::ostream& out) const override;
};

// One table: a row of kind "entry" per entry, "link" per link that the audit checked,
// "gone" per entry gone since the baseline, and last the "total" row.
void Csv::WriteDocument(const DocumentReport& model, std::ostream& out) const {
  const bool compressed = model.gzipBytes || model.brBytes;
  const bool checked = !model.verdicts.empty();
  CsvTable table(out);
  for (const ReportName& name : {n::kKind, n::kIndex, n::kEntry, n::kReference, n::kReferrer,
                                 n::kLine, n::kState, n::kReason, n::kSize, n::kPath}) {
    table.Column(name);
  }
  if (model.audited) {
    for (const std::string_view key : {kAuditFindings, kAuditWrite, kAuditTwins}) {
      table.Column(key);
    }
  }
  if (model.gzipBytes) table.Column(n::kGzip);
  if (model.brBytes) table.Column(n::kBr);
  if (compressed) table.Column(n::kSentAsIs);
  if (model.extendedRules) {
    table.Column(n::kRule);
    table.Column(n::kColumn);
  }
  if (model.classicTotalBytes) {
    table.Column(n::kClassicTotalBytes);
    table.Column(n::kExternal);
  }
  // The links' own columns, there when the audit checked links.
  const bool links = !model.links.empty() && !model.why && !model.view.onlyFailures;
  if (links) {
    table.Column(n::kTarget);
    table.Column(n::kExists);
  }
  if (checked) table.Column(n::kFailed);
  if (model.baseline) table.Column(n::kChange);
  table.WriteHeader();

  std::map<int, std::string> failed =
      FailedBy<int>(model.verdicts, [](const CheckFailure& f) { return f.index; });
  std::map<std::string, std::string> changes;
  if (model.baseline) changes = ChangeByName(*model.baseline);
  const Shown shown = ShownEntries(model);
  for (const ReportEntry* entry : shown.entries) {
    const ReportEntry& e = *entry;
    std::map<std::string_view, std::string> cells = {
        {n::kKind.key, "entry"},
        {n::kIndex.key, std::to_string(e.index)},
        {n::kEntry.key, e.entry},
        {n::kReference.key, e.reference},
        {n::kState.key, std::string(scan::StateKey(e.state))},
        {n::kReason.key, std::string(scan::ReasonKey(e.reason))},
        {n::kRule.key, std::string(e.rule)},
    };
    if (e.referrer > 0) {
      cells[n::kReferrer.key] = std::to_string(e.referrer);
      cells[n::kLine.key] = std::to_string(e.line);
      if (e.column > 0) cells[n::kColumn.key] = std::to_string(e.column);
    }
    if (e.found()) {
      cells[n::kSize.key] = std::to_string(e.size);
      cells[n::kPath.key] = e.path;
    }
    if (e.audit) AddAudit(*e.audit, cells);
    cells[n::kGzip.key] = Number(e.gzip);
    cells[n::kBr.key] = Number(e.br);
    cells[n::kSentAsIs.key] = std::string(e.sentAsIs);
    cells[n::kFailed.key] = failed[e.index];
    cells[n::kChange.key] = changes[e.entry];
    table.Row(cells);
  }
  if (model.why) return;  // a chain has no links, no baseline and no totals
  // Links are checked, never weighed; a link fails no check, so --only-failures leaves them
  // out.
  if (links) {
    for (const LinkAudit& link : model.links) {
      std::map<std::string_view, std::string> cells = {
          {n::kKind.key, "link"},
          {n::kTarget.key, link.target},
          {n::kReference.key, link.reference},
          {n::kReferrer.key, std::to_string(link.referrer)},
          {n::kLine.key, std::to_string(link.line)},
          {n::kColumn.key, std::to_string(link.column)},
          {n::kExists.key, link.exists ? "true" : "false"},
          {n::kRule.key, std::string(link.rule)},
      };
      if (link.exists) AddAudit(link.audit, cells);
      table.Row(cells);
    }
  }
  // Entries gone since the baseline: their size then, and its loss. They are no entries of
  // this run, so a view of its entries leaves them out.
  if (model.baseline && !shown.cut) {
    for (const SizeChange& change : model.baseline->changes) {
      if (change.kind != SizeChange::Kind::Gone) continue;
      std::map<std::string_view, std::string> cells = {
          {n::kKind.key, "gone"}, {n::kEntry.key, change.name}, {n::kState.key, "gone"}};
      if (change.before.raw) {
        cells[n::kSize.key] = std::to_string(*change.before.raw);
        cells[n::kChange.key] = SignedText(-static_cast<std::int64_t>(*change.before.raw));
      }
      table.Row(cells);
    }
  }
  std::map<std::string_view, std::string> total = {
      {n::kKind.key, "total"},
      {n::kSize.key, std::to_string(model.totalBytes)},
      {n::kGzip.key, Number(model.gzipBytes)},
      {n::kBr.key, Number(model.brBytes)},
      {n::kClassicTotalBytes.key, Number(model.classicTotalBytes)},
      {n::kExternal.key, std::to_string(model.external)},
      {n::kFailed.key, Joined(FailedCheckKeys(model))},
  };
  if (model.baseline) total[n::kChange.key] = TotalChange(*model.baseline);
  table.Row(total);
}

// One table, as RFC 4180 has it: a row of kind "page" per page, "gone" per page gone since
// the baseline, "shared" per file that several pages pull in, "skipped" per folder or page
// not read, and last the "total" row with the sums of the pages.
void Csv::WriteSite(const SiteReport& model, std::ostream& out) const {
  const bool gzip = model.encodings.gzip;
  const bool br = model.encodings.br;
  const bool checked = !model.verdicts.empty();
  CsvTable table(out);
  for (const ReportName& name :
       {n::kKind, n::kPage, n::kProcessed, n::kAbsent, n::kTotal, n::kTotalBytes}) {
    table.Column(name);
  }
  if (gzip) table.Column(n::kGzipBytes);
  if (br) table.Column(n::kBrBytes);
  if (model.extendedRules) {
    table.Column(n::kClassicTotalBytes);
    table.Column(n::kExternal);
  }
  table.Column(n::kListFull);
  if (model.budget) table.Column(n::kOverBudget);
  table.Column(n::kPages);
  const bool shared = !model.shared.empty() && !model.view.onlyFailures;
  if (shared) table.Column(n::kSize);  // of the shared files
  // Skipped folders and pages say why in a column of their own, there only when any are.
  if (!model.skipped.empty()) table.Column(n::kReason);
  if (checked) table.Column(n::kFailed);
  if (model.baseline) table.Column(n::kChange);
  table.WriteHeader();

  std::map<std::string, std::string> failed =
      FailedBy<std::string>(model.verdicts, [](const CheckFailure& f) { return f.page; });
  std::map<std::string, std::string> changes;
  if (model.baseline) changes = ChangeByName(*model.baseline);
  struct Sums {
    std::uint64_t processed = 0, absent = 0, total = 0, bytes = 0, gzip = 0, br = 0, classic = 0,
                  external = 0;
  } sums;
  for (const site::SitePage& page : model.pages) {
    sums.processed += page.entries - page.absent;
    sums.absent += page.absent;
    sums.total += page.entries;
    sums.bytes += page.total;
    sums.gzip += page.gzipTotal.value_or(0);
    sums.br += page.brTotal.value_or(0);
    sums.classic += page.classicTotal.value_or(0);
    sums.external += page.external;
  }
  const Shown shown = ShownPages(model);
  std::string rows;
  char digits[24];
  const auto text = [&digits](auto value) -> std::string_view {
    return {digits, std::to_chars(digits, digits + sizeof digits, value).ptr};
  };
  const auto textOf = [](const std::map<std::string, std::string>& byPage,
                         const std::string& path) -> std::string_view {
    const auto found = byPage.find(path);
    return found == byPage.end() ? std::string_view() : std::string_view(found->second);
  };
  for (const site::SitePage* shownPage : shown.pages) {
    const site::SitePage& page = *shownPage;
    const std::string& path = page.document->shown;
    table.AppendRow(
        [&](std::string_view head) -> std::string_view {
          if (head == n::kKind.key) return "page";
          if (head == n::kPage.key) return path;
          if (head == n::kProcessed.key) return text(page.entries - page.absent);
          if (head == n::kAbsent.key) return text(page.absent);
          if (head == n::kTotal.key) return text(page.entries);
          if (head == n::kTotalBytes.key) return text(page.total);
          if (head == n::kGzipBytes.key) return text(page.gzipTotal.value_or(0));
          if (head == n::kBrBytes.key) return text(page.brTotal.value_or(0));
          if (head == n::kClassicTotalBytes.key) return text(page.classicTotal.value_or(0));
          if (head == n::kExternal.key) return text(page.external);
          if (head == n::kListFull.key) return page.turnedAway > 0 ? "true" : "false";
          if (head == n::kFailed.key) return textOf(failed, path);
          if (head == n::kChange.key) return textOf(changes, path);
          if (head == n::kOverBudget.key && model.budget) {
            return model.budget->Fails(page) ? "true" : "false";
          }
          return {};
        },
        rows);
  }
  out.write(rows.data(), static_cast<std::streamsize>(rows.size()));
  // Pages gone since the baseline: their total then, and its loss.
  if (model.baseline && !shown.cut) {
    for (const SizeChange& change : model.baseline->changes) {
      if (change.kind != SizeChange::Kind::Gone) continue;
      std::map<std::string_view, std::string> cells = {{n::kKind.key, "gone"},
                                                       {n::kPage.key, change.name}};
      if (change.before.raw) {
        cells[n::kTotalBytes.key] = std::to_string(*change.before.raw);
        cells[n::kChange.key] = SignedText(-static_cast<std::int64_t>(*change.before.raw));
      }
      table.Row(cells);
    }
  }
  if (shared) {
    for (const SiteSharedFile& file : model.shared) {
      table.Row({{n::kKind.key, "shared"},
                 {n::kSharedFile.key, file.shown},
                 {n::kPages.key, std::to_string(file.pages)},
                 {n::kSize.key, std::to_string(file.length)}});
    }
  }
  if (!model.view.onlyFailures || model.SkippedFails()) {
    for (const SiteSkipped& path : model.skipped) {
      table.Row({{n::kKind.key, "skipped"},
                 {n::kSkipped.key, path.shown},
                 {n::kReason.key, std::string(path.key)}});
    }
  }
  std::map<std::string_view, std::string> total = {
      {n::kKind.key, "total"},
      {n::kProcessed.key, std::to_string(sums.processed)},
      {n::kAbsent.key, std::to_string(sums.absent)},
      {n::kTotal.key, std::to_string(sums.total)},
      {n::kTotalBytes.key, std::to_string(sums.bytes)},
      {n::kGzipBytes.key, std::to_string(sums.gzip)},
      {n::kBrBytes.key, std::to_string(sums.br)},
      {n::kClassicTotalBytes.key, std::to_string(sums.classic)},
      {n::kExternal.key, std::to_string(sums.external)},
      {n::kPages.key, std::to_string(model.pages.size())},
      {n::kFailed.key, Joined(FailedCheckKeys(model))},
  };
  if (model.baseline) total[n::kChange.key] = TotalChange(*model.baseline);
  table.Row(total);
}

}  // namespace

const ReportWriter& CsvWriter() {
  static const Csv writer;
  return writer;
}

}  // namespace pagetally::report
