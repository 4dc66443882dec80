// SPDX-License-Identifier: MIT
#include <algorithm>
#include <charconv>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "report/ByteText.h"
#include "report/JsonMembers.h"
#include "report/ReportView.h"
#include "report/ReportWriters.h"
#include "report/VerdictJson.h"
#include "report/Verdicts.h"

namespace pagetally::report {
namespace {

namespace n = names;

// Bumped when a key changes meaning or goes away; new keys keep the version.
constexpr int kJsonVersion = 1;
// The site report has its own number, so either shape can change without bumping the other.
constexpr int kSiteJsonVersion = 1;

// Writes one complete object. The arrays are written by hand after Key, since JsonMembers
// separates members and knows nothing of array items.
void WriteAudit(const EntryAudit& audit, std::ostream& out) {
  out << '{';
  JsonMembers members(out);
  members.Key(n::kFindings);
  out << '[';
  for (std::size_t i = 0; i < audit.findings.size(); ++i) {
    // Finding keys go between the quotes unescaped, so FindingKey must return plain text; the
    // twins below are arbitrary bytes and go through JsonQuoted.
    out << (i ? ", " : "") << '"' << FindingKey(audit.findings[i]) << '"';
  }
  out << ']';
  // The key is there either way: an empty text becomes null, not "".
  if (audit.write.empty()) {
    members.Null(n::kWrite);
  } else {
    members.Text(n::kWrite, audit.write);
  }
  members.Key(n::kTwins);
  out << '[';
  for (std::size_t i = 0; i < audit.twins.size(); ++i) {
    out << (i ? ", " : "") << JsonQuoted(audit.twins[i]);
  }
  out << "]}";
}

// Index, entry, reference, referrer, line and state are written for every entry. The other keys
// depend on the state or on a value being there, so a reader has to allow for their absence.
void WriteEntry(const ReportEntry& entry, std::ostream& out) {
  out << '{';
  JsonMembers members(out);
  members.Number(n::kIndex, entry.index);
  members.Text(n::kEntry, entry.entry);
  members.Text(n::kReference, entry.reference);
  // A referrer of 0 means none: referrer and line then become null and column is left out. Column
  // is also left out when it is 0 beside a real referrer.
  if (entry.referrer > 0) {
    members.Number(n::kReferrer, entry.referrer);
    members.Number(n::kLine, entry.line);
    if (entry.column > 0) members.Number(n::kColumn, entry.column);
  } else {
    members.Null(n::kReferrer);
    members.Null(n::kLine);
  }
  members.Text(n::kState, scan::StateKey(entry.state));
  // A reason goes only with an unusable entry, and size and path only with a found one; other
  // states carry none of the three.
  if (entry.state == scan::EntryState::Unusable) {
    members.Text(n::kReason, scan::ReasonKey(entry.reason));
  }
  if (entry.state == scan::EntryState::Found) {
    members.Number(n::kSize, entry.size);
    members.Text(n::kPath, entry.path);
  }
  if (entry.audit) {
    members.Key(n::kAudit);
    WriteAudit(*entry.audit, out);
  }
  if (entry.gzip) members.Number(n::kGzip, *entry.gzip);
  if (entry.br) members.Number(n::kBr, *entry.br);
  if (!entry.sentAsIs.empty()) members.Text(n::kSentAsIs, entry.sentAsIs);
  // The quality is named only when it differs from 11, Brotli's highest, so "br" without
  // "brQuality" means 11.
  if (entry.br && entry.brQuality != 11) members.Number("brQuality", entry.brQuality);
  if (entry.holeBytes > 0) members.Number("holeBytes", entry.holeBytes);
  if (!entry.rule.empty()) members.Text(n::kRule, entry.rule);
  out << '}';
}

// Unlike an entry, a link has its referrer, line and column written as numbers even when they are
// 0. The audit is written only for a target that exists.
void WriteLink(const LinkAudit& link, std::ostream& out) {
  out << '{';
  JsonMembers members(out);
  members.Text(n::kTarget, link.target);
  members.Text(n::kReference, link.reference);
  members.Text(n::kRule, link.rule);
  members.Number(n::kReferrer, link.referrer);
  members.Number(n::kLine, link.line);
  members.Number(n::kColumn, link.column);
  members.Bool(n::kExists, link.exists);
  if (link.exists) {
    members.Key(n::kAudit);
    WriteAudit(link.audit, out);
  }
  out << '}';
}

// JsonMembers over a text that grows, for the site's pages: one text and one write for
// tens of thousands of them, with no text of their own.
class TextMembers {
 public:
  // Holds a reference, so the text must outlive this object. Each JSON object needs a fresh
  // instance, because first_ decides whether a comma precedes the next key.
  explicit TextMembers(std::string& text) : text_(text) {}
  void Key(const ReportName& name) {
    text_ += first_ ? "\"" : ", \"";
    text_ += name.key;
    text_ += "\": ";
    first_ = false;
  }
  void Text(const ReportName& name, std::string_view bytes) {
    Key(name);
    // Printable ASCII is itself in JSON; anything else takes the full quoting.
    if (std::all_of(bytes.begin(), bytes.end(),
                    [](char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; })) {
      // Nothing in these bytes needs escaping, and ASCII is valid UTF-8, so they are copied
      // straight in and no "Bytes" member can be due.
      text_ += '"';
      text_ += bytes;
      text_ += '"';
      return;
    }
    // This path has to give the same output as JsonMembers::Text, including the hex member for
    // bytes that are not UTF-8; a change to one belongs in the other too.
    text_ += JsonQuoted(bytes);
    if (!IsUtf8(bytes)) {
      text_ += ", \"";
      text_ += name.key;
      text_ += "Bytes\": \"";
      text_ += HexBytes(bytes);
      text_ += '"';
    }
  }
  template <class Value>
  void Number(const ReportName& name, Value value) {
    Key(name);
    // A 64-bit integer takes at most 20 characters, sign included, so 24 are enough. to_chars adds
    // no terminating zero; the end pointer it returns bounds what is appended.
    char digits[24];
    text_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
  }
  void Bool(const ReportName& name, bool value) {
    Key(name);
    text_ += value ? "true" : "false";
  }

 private:
  std::string& text_;
  bool first_ = true;
};

// Appends one page's object to the shared text. The page's document pointer must not be null, as
// its shown name is read without a check.
void AppendPage(const site::SitePage& page, const SiteReport& model, std::string& text) {
  text += '{';
  TextMembers members(text);
  members.Text(n::kPage, page.document->shown);
  // The page stores all entries and the absent ones, and the processed count is the difference: 12
  // entries with 2 absent give 10, 2 and 12.
  members.Number(n::kProcessed, page.entries - page.absent);
  members.Number(n::kAbsent, page.absent);
  members.Number(n::kTotal, page.entries);
  members.Number(n::kTotalBytes, page.total);
  if (page.gzipTotal) members.Number(n::kGzipBytes, *page.gzipTotal);
  if (page.brTotal) members.Number(n::kBrBytes, *page.brTotal);
  // The external count is written only together with the classic total.
  if (page.classicTotal) {
    members.Number(n::kClassicTotalBytes, *page.classicTotal);
    members.Number(n::kExternal, page.external);
  }
  // The count of entries turned away is reduced to a yes or no here, while the document report
  // gives the number itself.
  members.Bool(n::kListFull, page.turnedAway > 0);
  if (model.budget) members.Bool(n::kOverBudget, model.budget->Fails(page));
  text += '}';
}

// How many pages ahead their documents are asked for: heaviest first, they lie all over
// the listing, and the memory's answers then overlap instead of coming one by one.
constexpr std::size_t kLookAhead = 8;

// The site's pages as WriteList writes a list, in one write.
void WritePages(const SiteReport& model, std::ostream& out) {
  const std::vector<site::SitePage>& pages = model.pages;
  // An empty list has to read "[]" on one line, as JsonList writes it; the code below would put
  // the bracket on a new line.
  if (pages.empty()) {
    out << "[]";
    return;
  }
  std::string text;
  // 160 bytes a page is only an estimate to avoid repeated regrowth; longer pages still fit, as
  // the string grows when needed.
  text.reserve(pages.size() * 160);
  text += '[';
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // Two steps, because the name's address lies inside the document: at page 0 document 8 is
    // requested, and at page 4 that document is read to request its name. Both are hints that
    // leave the output unchanged, and the bounds checks keep the index inside the vector near the
    // end.
    if (i + kLookAhead < pages.size()) __builtin_prefetch(pages[i + kLookAhead].document);
    if (i + kLookAhead / 2 < pages.size()) {
      __builtin_prefetch(pages[i + kLookAhead / 2].document->shown.data());
    }
    // Four spaces before an item and two before the closing bracket match WriteList's indent of 4;
    // change them together.
    text += i == 0 ? "\n    " : ",\n    ";
    AppendPage(pages[i], model, text);
  }
  text += "\n  ]";
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void WriteSharedFile(const SiteSharedFile& file, std::ostream& out) {
  out << '{';
  JsonMembers members(out);
  members.Text(n::kSharedFile, file.shown);
  members.Number(n::kPages, file.pages);
  members.Number(n::kSize, file.length);
  out << '}';
}

// The items of a list of the report's top level, one a line.
template <class Items, class WriteItem>
void WriteList(const Items& items, std::ostream& out, WriteItem write) {
  // An indent of 4 puts the closing bracket at two spaces, level with the top-level key that
  // opened the list.
  WriteJsonList(out, items, 4, write);
}

// The kind and `counts` come from the verdict, since a failure alone does not tell whether its
// figure is bytes or files.
void WriteFailure(const CheckFailure& failure, CheckKind kind, bool counts, std::ostream& out) {
  out << '{';
  JsonMembers members(out);
  if (!failure.page.empty()) members.Text("page", failure.page);
  if (!failure.entry.str().empty()) members.Text(n::kEntry, failure.entry.str());
  members.Text("file", failure.file);
  // Line and column are written even when unknown, as null, whereas an empty page, entry or detail
  // and a limit of 0 are left out.
  if (failure.line > 0) {
    members.Number(n::kLine, failure.line);
  } else {
    members.Null(n::kLine);
  }
  if (failure.column > 0) {
    members.Number(n::kColumn, failure.column);
  } else {
    members.Null(n::kColumn);
  }
  // A growth figure is in bytes whatever `counts` says; a budget figure is in bytes or files. For
  // other kinds no figure is written.
  if ((kind == CheckKind::Budget && !counts) || kind == CheckKind::Growth) {
    members.Number("bytes", failure.figure);
  }
  if (kind == CheckKind::Budget && counts) members.Number("files", failure.figure);
  if (failure.limit > 0) members.Number(n::kLimit, failure.limit);
  if (!failure.detail.empty()) members.Text("detail", failure.detail);
  out << '}';
}

// Each check asked for, passed or failed, with its figure, its limit and every failure.
void WriteVerdicts(const std::vector<Verdict>& verdicts, std::ostream& out) {
  // Starts with a comma, so a top-level member must already have been written.
  out << ",\n  \"checks\": ";
  WriteList(verdicts, out, [&out](const Verdict& verdict) {
    out << '{';
    JsonMembers members(out);
    WriteVerdictMembers(verdict, members);
    // Goes through the same `members` as the verdict's own keys, so the comma before it comes out
    // right.
    members.Key("failures");
    // Two spaces deeper than the checks: failures stand at 6 and their closing bracket at 4, in
    // line with the verdict that holds them.
    WriteJsonList(out, verdict.failures, 6, [&](const CheckFailure& failure) {
      WriteFailure(failure, verdict.kind, verdict.counts, out);
    });
    out << '}';
  });
}

// {"before": 300, "after": 420, "change": 120}; null for a side that had none.
void WriteColumnChange(const std::optional<std::uint64_t>& before,
                       const std::optional<std::uint64_t>& after, std::ostream& out) {
  // A generic lambda, so that it takes both sides and the result of Change even if their types
  // differ; each needs only a truth test and a dereference.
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

// Writes members without braces or a leading comma; both are the caller's job. The raw column is
// written every time, a compressed one when at least one side has it, with null for the side that
// lacks it.
void WriteSizes(const ColumnSizes& before, const ColumnSizes& after, const ReportName& raw,
                const ReportName& gzip, const ReportName& br, std::ostream& out) {
  out << '"' << raw.key << "\": ";
  WriteColumnChange(before.raw, after.raw, out);
  if (before.gzip || after.gzip) {
    out << ", \"" << gzip.key << "\": ";
    WriteColumnChange(before.gzip, after.gzip, out);
  }
  if (before.br || after.br) {
    out << ", \"" << br.key << "\": ";
    WriteColumnChange(before.br, after.br, out);
  }
}

// What changed since the baseline: the totals, the count and each new, gone or changed
// entry (page).
void WriteBaseline(const BaselineComparison& comparison, bool site, std::ostream& out) {
  out << ",\n  \"baseline\": {";
  // This JsonMembers is gone after the one member, so the separators that follow are written by
  // hand.
  JsonMembers(out).Text("file", comparison.file);
  out << ", ";
  WriteSizes(comparison.totalBefore, comparison.totalAfter, n::kTotalBytes, n::kGzipBytes,
             n::kBrBytes, out);
  out << ", \"count\": ";
  WriteColumnChange(comparison.countBefore, comparison.countAfter, out);
  out << ", \"changes\": ";
  WriteList(comparison.changes, out, [&](const SizeChange& change) {
    out << '{';
    JsonMembers members(out);
    // The key depends on the report: a site compares pages, a document compares entries.
    members.Text(site ? n::kPage : n::kEntry, change.name);
    members.Text(n::kState, ChangeKey(change.kind));
    // WriteSizes writes to the stream past `members`, so the separator has to be added here.
    out << ", ";
    // A page's sizes are its totals, an entry's its own.
    WriteSizes(change.before, change.after, site ? n::kTotalBytes : n::kSize,
               site ? n::kGzipBytes : n::kGzip, site ? n::kBrBytes : n::kBr, out);
    out << '}';
  });
  out << '}';
}

class Json final : public ReportWriter {
 public:
  void WriteDocument(const DocumentReport& model, std::ostream& out) const override;
  void WriteSite(const SiteReport& model, std::ostream& out) const override;
};

void Json::WriteDocument(const DocumentReport& model, std::ostream& out) const {
  out << "{\n  \"version\": " << kJsonVersion << ",\n";
  // With a `why` the report ends after the entries: totals, links, checks and baseline are all
  // skipped below.
  if (model.why) out << "  \"why\": " << JsonQuoted(*model.why) << ",\n";
  out << "  \"entries\": ";
  WriteList(model.entries, out, [&out](const ReportEntry& entry) { WriteEntry(entry, out); });
  if (!model.why) {
    // The total is derived, so 10 processed and 2 absent give 12. totalText goes between its
    // quotes unescaped and must be plain text.
    out << ",\n  \"processed\": " << model.processed << ",\n  \"absent\": " << model.absent
        << ",\n  \"total\": " << model.processed + model.absent
        << ",\n  \"totalBytes\": " << model.totalBytes << ",\n  \"totalText\": \""
        << model.totalText << "\",\n  \"turnedAway\": " << model.turnedAway;
    // Past the count's limit the report says "more than"; so does this key.
    if (model.turnedAwayPastLimit) out << ",\n  \"turnedAwayPastLimit\": true";
    if (model.gzipBytes) out << ",\n  \"gzipBytes\": " << *model.gzipBytes;
    if (model.brBytes) out << ",\n  \"brBytes\": " << *model.brBytes;
    // Links need both an audit and a classic total, while the classic total and external count
    // below are written without an audit too.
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
  // JsonMembers is used for this one member because a folder name may not be UTF-8 and then needs
  // "siteBytes" beside it.
  JsonMembers(out).Text("site", model.folder);
  out << ",\n  \"extensions\": [";
  for (std::size_t i = 0; i < model.extensions.size(); ++i) {
    out << (i ? ", " : "") << JsonQuoted(model.extensions[i]);
  }
  out << "],\n  \"refs\": \"" << (model.extendedRules ? "extended" : "classic")
      << "\",\n  \"pages\": ";
  WritePages(model, out);
  out << ",\n  \"pageCount\": " << model.pages.size()
      << ",\n  \"absentPages\": " << model.absentPages << ",\n  \"sharedFiles\": ";
  WriteList(model.shared, out, [&](const SiteSharedFile& file) { WriteSharedFile(file, out); });
  // Without a budget this object is missing, and so is each page's "overBudget", which depends on
  // the same field.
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
  // Left out when nothing was skipped, unlike "sharedFiles", which is then written as an empty
  // list.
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
  // The array is written in every site report, as [] when there are no keys. The keys go in
  // unescaped, and being views, the text behind them must last until the loop ends.
  const std::vector<std::string_view> failed = FailedCheckKeys(model);
  for (std::size_t i = 0; i < failed.size(); ++i) out << (i ? ", " : "") << '"' << failed[i] << '"';
  out << "]\n}\n";
}

}  // namespace

const ReportWriter& JsonWriter() {
  // Built on the first call and shared by all callers; it has no fields, and its methods are
  // const, so calls leave nothing behind in it.
  static const Json writer;
  return writer;
}

}  // namespace pagetally::report
