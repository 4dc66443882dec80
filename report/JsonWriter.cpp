// SPDX-License-Identifier: MIT
#include <algorithm>
#include <ostream>
#include <string>

#include "report/JsonMembers.h"
#include "report/ReportWriters.h"
#include "report/Verdicts.h"

namespace pagetally::report {
namespace {

// Bumped when a key changes meaning or goes away; new keys keep the version.
constexpr int kJsonVersion = 1;
constexpr int kSiteJsonVersion = 1;

void WriteAudit(const EntryAudit& audit, std::ostream& out) {
  out << "{\"findings\": [";
  for (std::size_t i = 0; i < audit.findings.size(); ++i) {
    out << (i ? ", " : "") << '"' << FindingKey(audit.findings[i]) << '"';
  }
  out << "]";
  JsonMembers members(out);
  out << ", ";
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
  if (entry.referrer > 0) {
    members.Number("referrer", entry.referrer);
    members.Number("line", entry.line);
    if (entry.column > 0) members.Number("column", entry.column);
  } else {
    members.Null("referrer");
    members.Null("line");
  }
  members.Text("state", scan::StateKey(entry.state));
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
  if (entry.gzip) members.Number("gzip", *entry.gzip);
  if (entry.br) members.Number("br", *entry.br);
  if (!entry.sentAsIs.empty()) members.Text("sentAsIs", entry.sentAsIs);
  if (entry.br && entry.brQuality != 11) members.Number("brQuality", entry.brQuality);
  if (entry.holeBytes > 0) members.Number("holeBytes", entry.holeBytes);
  if (!entry.rule.empty()) members.Text("rule", entry.rule);
  out << '}';
}

void WriteLink(const LinkAudit& link, std::ostream& out) {
  out << '{';
  JsonMembers members(out);
  members.Text("target", link.target);
  members.Text("reference", link.reference);
  members.Text("rule", link.rule);
  members.Number("referrer", link.referrer);
  members.Number("line", link.line);
  members.Number("column", link.column);
  members.Bool("exists", link.exists);
  if (link.exists) {
    members.Key("audit");
    WriteAudit(link.audit, out);
  }
  out << '}';
}

void WritePage(const site::SitePage& page, const SiteReport& model, std::ostream& out) {
  out << '{';
  JsonMembers members(out);
  members.Text("path", page.document->shown);
  members.Number("processed", page.entries - page.absent);
  members.Number("absent", page.absent);
  members.Number("total", page.entries);
  members.Number("totalBytes", page.total);
  if (page.gzipTotal) members.Number("gzipBytes", *page.gzipTotal);
  if (page.brTotal) members.Number("brBytes", *page.brTotal);
  if (page.classicTotal) {
    members.Number("classicTotalBytes", *page.classicTotal);
    members.Number("external", page.external);
  }
  members.Bool("listFull", page.turnedAway > 0);
  if (model.budget) members.Bool("overBudget", model.budget->Fails(page));
  out << '}';
}

void WriteSharedFile(const SiteSharedFile& file, std::ostream& out) {
  out << '{';
  JsonMembers members(out);
  members.Text("path", file.shown);
  members.Number("pages", file.pages);
  members.Number("size", file.length);
  out << '}';
}

// The items of a list, one a line, indented below the key that holds them.
template <class Items, class WriteItem>
void WriteList(const Items& items, std::ostream& out, WriteItem write) {
  out << '[';
  for (std::size_t i = 0; i < items.size(); ++i) {
    out << (i ? ",\n    " : "\n    ");
    write(items[i]);
  }
  out << (items.empty() ? "]" : "\n  ]");
}

void WriteFailure(const CheckFailure& failure, CheckKind kind, bool counts, std::ostream& out) {
  out << '{';
  JsonMembers members(out);
  if (!failure.page.empty()) members.Text("page", failure.page);
  if (!failure.entry.empty()) members.Text("entry", failure.entry);
  members.Text("file", failure.file);
  if (failure.line > 0) {
    members.Number("line", failure.line);
  } else {
    members.Null("line");
  }
  if (failure.column > 0) {
    members.Number("column", failure.column);
  } else {
    members.Null("column");
  }
  if ((kind == CheckKind::Budget && !counts) || kind == CheckKind::Growth) {
    members.Number("bytes", failure.figure);
  }
  if (kind == CheckKind::Budget && counts) members.Number("files", failure.figure);
  if (failure.limit > 0) members.Number("limit", failure.limit);
  if (!failure.detail.empty()) members.Text("detail", failure.detail);
  out << '}';
}

// Each check asked for, passed or failed, with its figure, its limit and every failure.
void WriteVerdicts(const std::vector<Verdict>& verdicts, std::ostream& out) {
  out << ",\n  \"checks\": [";
  for (std::size_t i = 0; i < verdicts.size(); ++i) {
    const Verdict& verdict = verdicts[i];
    out << (i ? ",\n    " : "\n    ") << '{';
    JsonMembers members(out);
    members.Text("check", CheckKey(verdict.kind));
    members.Bool("failed", verdict.failed);
    members.Number("figure", verdict.figure);
    members.Number("limit", verdict.limit);
    if (verdict.kind == CheckKind::Budget) {
      members.Text("on", transfer::SizeColumnKey(verdict.column));
    }
    if (!verdict.resource.empty()) {
      members.Text("resource", verdict.resource);
      members.Text("measure", verdict.counts ? "count" : "size");
    }
    members.Key("failures");
    out << '[';
    for (std::size_t f = 0; f < verdict.failures.size(); ++f) {
      out << (f ? ",\n      " : "\n      ");
      WriteFailure(verdict.failures[f], verdict.kind, verdict.counts, out);
    }
    out << (verdict.failures.empty() ? "]}" : "\n    ]}");
  }
  out << (verdicts.empty() ? "]" : "\n  ]");
}

// {"before": 300, "after": 420, "change": 120}; null for a side that had none.
void WriteColumnChange(const std::optional<std::uint64_t>& before,
                       const std::optional<std::uint64_t>& after, std::ostream& out) {
  const auto number = [&out](const auto& value) {
    if (value) {
      out << *value;
    } else {
      out << "null";
    }
  };
  out << "{\"before\": ";
  number(before);
  out << ", \"after\": ";
  number(after);
  out << ", \"change\": ";
  number(Change(before, after));
  out << '}';
}

void WriteSizes(const ColumnSizes& before, const ColumnSizes& after, const char* raw,
                const char* gzip, const char* br, std::ostream& out) {
  out << '"' << raw << "\": ";
  WriteColumnChange(before.raw, after.raw, out);
  if (before.gzip || after.gzip) {
    out << ", \"" << gzip << "\": ";
    WriteColumnChange(before.gzip, after.gzip, out);
  }
  if (before.br || after.br) {
    out << ", \"" << br << "\": ";
    WriteColumnChange(before.br, after.br, out);
  }
}

// What changed since the baseline: the totals, the count and each new, gone or changed
// entry (page).
void WriteBaseline(const BaselineComparison& comparison, bool site, std::ostream& out) {
  out << ",\n  \"baseline\": {";
  JsonMembers(out).Text("file", comparison.file);
  out << ", ";
  WriteSizes(comparison.totalBefore, comparison.totalAfter, "totalBytes", "gzipBytes", "brBytes",
             out);
  out << ", \"count\": ";
  WriteColumnChange(comparison.countBefore, comparison.countAfter, out);
  out << ", \"changes\": [";
  for (std::size_t i = 0; i < comparison.changes.size(); ++i) {
    const SizeChange& change = comparison.changes[i];
    out << (i ? ",\n    " : "\n    ") << '{';
    JsonMembers members(out);
    members.Text(site ? "path" : "entry", change.name);
    members.Text("state", change.kind == SizeChange::Kind::New    ? "new"
                          : change.kind == SizeChange::Kind::Gone ? "gone"
                                                                  : "changed");
    out << ", ";
    WriteSizes(change.before, change.after, site ? "totalBytes" : "size",
               site ? "gzipBytes" : "gzip", site ? "brBytes" : "br", out);
    out << '}';
  }
  out << (comparison.changes.empty() ? "]}" : "\n  ]}");
}

class Json final : public ReportWriter {
 public:
  void WriteDocument(const DocumentReport& model, std::ostream& out) const override;
  void WriteSite(const SiteReport& model, std::ostream& out) const override;
};

void Json::WriteDocument(const DocumentReport& model, std::ostream& out) const {
  out << "{\n  \"version\": " << kJsonVersion << ",\n";
  if (model.why) out << "  \"why\": " << JsonQuoted(*model.why) << ",\n";
  out << "  \"entries\": [";
  for (std::size_t i = 0; i < model.entries.size(); ++i) {
    out << (i ? ",\n    " : "\n    ");
    WriteEntry(model.entries[i], out);
  }
  out << (model.entries.empty() ? "]" : "\n  ]");
  if (!model.why) {
    out << ",\n  \"processed\": " << model.processed << ",\n  \"absent\": " << model.absent
        << ",\n  \"total\": " << model.processed + model.absent
        << ",\n  \"totalBytes\": " << model.totalBytes << ",\n  \"totalText\": \""
        << model.totalText << "\",\n  \"turnedAway\": " << model.turnedAway;
    // Past the count's limit the report says "more than"; so does this key.
    if (model.turnedAwayPastLimit) out << ",\n  \"turnedAwayPastLimit\": true";
    if (model.gzipBytes) out << ",\n  \"gzipBytes\": " << *model.gzipBytes;
    if (model.brBytes) out << ",\n  \"brBytes\": " << *model.brBytes;
    if (model.audited && model.classicTotalBytes) {
      out << ",\n  \"links\": ";
      WriteList(model.links, out, [&out](const LinkAudit& link) { WriteLink(link, out); });
    }
    if (model.classicTotalBytes) {
      out << ",\n  \"classicTotalBytes\": " << *model.classicTotalBytes
          << ",\n  \"external\": " << model.external;
    }
    if (!model.verdicts.empty()) WriteVerdicts(model.verdicts, out);
    if (model.baseline) WriteBaseline(*model.baseline, false, out);
  }
  out << "\n}\n";
}

void Json::WriteSite(const SiteReport& model, std::ostream& out) const {
  out << "{\n  \"version\": " << kSiteJsonVersion << ",\n  ";
  JsonMembers(out).Text("site", model.folder);
  out << ",\n  \"extensions\": [";
  for (std::size_t i = 0; i < model.extensions.size(); ++i) {
    out << (i ? ", " : "") << JsonQuoted(model.extensions[i]);
  }
  out << "],\n  \"refs\": \"" << (model.extendedRules ? "extended" : "classic")
      << "\",\n  \"pages\": ";
  WriteList(model.pages, out, [&](const site::SitePage& page) { WritePage(page, model, out); });
  out << ",\n  \"pageCount\": " << model.pages.size()
      << ",\n  \"absentPages\": " << model.absentPages << ",\n  \"sharedFiles\": ";
  WriteList(model.shared, out, [&](const SiteSharedFile& file) { WriteSharedFile(file, out); });
  if (model.budget) {
    out << ",\n  \"budget\": {";
    JsonMembers members(out);
    members.Number("bytes", model.budget->bytes);
    members.Text("on", transfer::SizeColumnKey(model.budget->column));
    members.Number("overPages", model.budget->over);
    out << '}';
  }
  if (!model.verdicts.empty()) WriteVerdicts(model.verdicts, out);
  if (model.baseline) WriteBaseline(*model.baseline, true, out);
  if (!model.skipped.empty()) {
    out << ",\n  \"skipped\": ";
    WriteList(model.skipped, out, [&](const SiteSkipped& skipped) {
      out << '{';
      JsonMembers members(out);
      members.Text("path", skipped.shown);
      members.Text("reason", skipped.key);
      members.Text("message", skipped.reason);
      out << '}';
    });
  }
  out << ",\n  \"failed\": [";
  // As before the verdicts: a failed absent check stands before a failed budget, whether
  // --budget's or a budget file's.
  const Verdict* absent = VerdictOf(model.verdicts, CheckKind::Absent);
  const bool budgetFails =
      std::any_of(model.verdicts.begin(), model.verdicts.end(),
                  [](const Verdict& v) { return v.kind == CheckKind::Budget && v.failed; });
  const Verdict* growth = VerdictOf(model.verdicts, CheckKind::Growth);
  std::vector<std::string_view> failed;
  if (absent && absent->failed) failed.push_back("absent");
  if (budgetFails) failed.push_back("budget");
  if (growth && growth->failed) failed.push_back("growth");
  if (model.SkippedFails()) failed.push_back("skipped");
  for (std::size_t i = 0; i < failed.size(); ++i) out << (i ? ", " : "") << '"' << failed[i] << '"';
  out << "]\n}\n";
}

}  // namespace

const ReportWriter& JsonWriter() {
  static const Json writer;
  return writer;
}

}  // namespace pagetally::report
