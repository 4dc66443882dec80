// SPDX-License-Identifier: MIT
#include "report/DocumentReport.h"

#include <algorithm>
#include <cctype>

#include "platform/fs/DrivePath.h"
#include "platform/fs/FileHead.h"
#include "refs/ReferenceRules.h"
#include "report/BaselineChecks.h"
#include "report/Checks.h"
#include "report/CompressedColumns.h"
#include "report/PortabilityAudit.h"
#include "scan/NumberText.h"

namespace pagetally::report {
// Turns a finished scan into the report of one document, and can cut that report to a single chain
// of references. BuildDocumentReport copies the records into entries in scan order, then the
// scan's totals, and after that adds compressed columns, audits, the baseline comparison and the
// verdicts, each step working on the report as filled so far. Entry paths come from
// RelativeDrivePath with forward slashes, the form in which ChainTo looks them up. ChainTo also
// needs a fully built report, because it takes an entry's index as its position plus one.
std::string_view FindingKey(AuditFinding finding) {
  switch (finding) {
    case AuditFinding::LetterCase:
      return "case";
    case AuditFinding::Backslash:
      return "backslash";
    case AuditFinding::TrailingDots:
      return "trailing-dot";
    case AuditFinding::CodePage:
      return "code-page";
  }
  return "";
}

std::uint64_t DocumentReport::ColumnTotal() const {
  // A column whose total is not set falls through to the raw total: with column Br, totalBytes 900
  // and no brBytes, the result is 900.
  if (column == transfer::SizeColumn::Gzip && gzipBytes) return *gzipBytes;
  if (column == transfer::SizeColumn::Br && brBytes) return *brBytes;
  return totalBytes;
}

std::uint64_t DocumentReport::ColumnSize(const ReportEntry& entry) const {
  // The fallback is made for each entry on its own: in the Gzip column an entry with gzip 300
  // gives 300, while one without it gives its size.
  if (column == transfer::SizeColumn::Gzip && entry.gzip) return *entry.gzip;
  if (column == transfer::SizeColumn::Br && entry.br) return *entry.br;
  return entry.size;
}

std::string RelativeDrivePath(std::string_view from, std::string_view to) {
  // Drive letters match in either case. The cast matters because std::tolower is undefined for the
  // negative values that a plain char above 127 can have.
  const auto drive = [](std::string_view path) {
    return path.empty() ? 0 : std::tolower(static_cast<unsigned char>(path.front()));
  };
  // Cuts the two characters of "C:"; the size test also keeps substr from throwing on a path
  // shorter than that.
  const auto rest = [](std::string_view path) { return path.size() > 2 ? path.substr(2) : ""; };
  if (drive(from) != drive(to)) {
    std::string whole(to);
    std::replace(whole.begin(), whole.end(), '\\', '/');
    return whole;
  }
  const std::vector<std::string_view> base = fs::SplitComponents(rest(from));
  const std::vector<std::string_view> target = fs::SplitComponents(rest(to));
  std::size_t common = 0;
  // Components, unlike the drive letter, must match byte for byte, so both paths need the spelling
  // on disk.
  while (common < base.size() && common < target.size() && base[common] == target[common]) {
    ++common;
  }
  std::string relative;
  // From "C:\a\b" to "C:\a\c\d.css" one component is shared, so one "../" is written for "b" and
  // the result is "../c/d.css". Equal paths give an empty string.
  for (std::size_t i = common; i < base.size(); ++i) relative += "../";
  for (std::size_t i = common; i < target.size(); ++i) {
    relative.append(target[i]);
    if (i + 1 < target.size()) relative += '/';
  }
  return relative;
}

DocumentReport BuildDocumentReport(const refs::ConfiguredScan& configured,
                                   std::vector<std::string> lines, std::string_view seekDir,
                                   std::string_view lang, const fs::FileSystem& fileSystem,
                                   const DocumentReportOptions& options) {
  const scan::DocumentScan& scan = configured.Scan();
  const bool extended = configured.Setup().extendedRules;
  DocumentReport report;
  report.lang = std::string(lang);
  report.folder = options.folder;
  report.givenFolder = options.givenFolder;
  report.lines = std::move(lines);
  int slot = 0;
  for (const scan::EntryRecord& record : scan.Records()) {
    ReportEntry entry;
    entry.index = ++slot;
    entry.entry = std::string(record.entry);
    entry.reference = std::string(record.Written());
    // The path stays empty when the record has no drive path; the type lookup below and ChainTo
    // both test for that.
    if (!record.drivePath.empty()) entry.path = RelativeDrivePath(seekDir, record.drivePath);
    entry.state = record.state;
    entry.reason = record.reason;
    entry.size = record.length;
    entry.referrer = record.referrer;
    entry.line = record.line;
    entry.column = record.column;
    entry.referenceStart = record.referenceStart;
    if (record.state == scan::EntryState::External) ++report.external;
    if (extended) {
      entry.rule = slot == 1             ? refs::rule::kDocument
                   : record.rule.empty() ? refs::rule::kClassic
                                         : record.rule;
    }
    // Not the same as entry.rule: this is set without the extended rules too, and an empty rule
    // stays empty here instead of becoming kClassic.
    const std::string_view foundBy = slot == 1 ? refs::rule::kDocument : record.rule;
    const std::string firstBytes =
        options.typeSignatures && record.state == scan::EntryState::Found
            ? fs::ReadFileHead(fileSystem, record.drivePath, kTypeSignatureBytes)
            : std::string();
    // The view points into the entry's own strings, so this must come before the entry is moved
    // away.
    entry.type = TypeOfResource(foundBy, firstBytes,
                                entry.path.empty() ? std::string_view(entry.entry) : entry.path);
    report.entries.push_back(std::move(entry));
  }
  const scan::ScanFields& fields = scan.Fields();
  report.processed = fields.FQnt;
  report.absent = fields.FQntAbsent;
  report.totalBytes = fields.exactTotal;
  // Drops the sign position. The text must hold at least one character, since substr(1) throws on
  // an empty string.
  report.totalText = scan::TotalText(fields.FLen).substr(1);
  report.turnedAway = fields.turnedAway;
  report.turnedAwayPastLimit = fields.turnedAwayPastLimit;
  if (extended) report.classicTotalBytes = configured.ClassicTotal();
  report.extendedRules = extended;
  report.view = options.view;
  report.column = options.column;
  report.budget = options.budget;
  report.failOnAbsent = options.failOnAbsent;
  if (options.compressed.any()) {
    AddCompressedColumns(scan, fileSystem, options.compressed, report);
  }
  if (options.audit) {
    AuditPortability(report, fileSystem, seekDir);
    AuditLinks(scan.Links(), report, fileSystem, seekDir);
  }
  if (options.checks.baseline) {
    report.baseline =
        CompareDocument(report, *options.checks.baseline, options.checks.baselineFile);
  }
  // Comes last so that the columns, audits and baseline comparison are in the report that
  // CheckDocument receives.
  report.verdicts = CheckDocument(report, options.checks);
  return report;
}

std::optional<DocumentReport> ChainTo(const DocumentReport& model, std::string_view name) {
  std::string asPath(name);
  std::replace(asPath.begin(), asPath.end(), '\\', '/');
  const auto byEntry = std::find_if(model.entries.begin(), model.entries.end(),
                                    [&](const ReportEntry& e) { return e.entry == name; });
  // Without the test for an empty path, an empty name would match the first entry that has no
  // path.
  const auto byPath =
      std::find_if(model.entries.begin(), model.entries.end(),
                   [&](const ReportEntry& e) { return !e.path.empty() && e.path == asPath; });
  auto found = byEntry != model.entries.end() ? byEntry : byPath;
  if (found == model.entries.end()) return std::nullopt;
  DocumentReport chain;
  chain.lang = model.lang;
  chain.folder = model.folder;
  chain.givenFolder = model.givenFolder;
  chain.audited = model.audited;
  chain.extendedRules = model.extendedRules;
  chain.why = std::string(name);
  chain.column = model.column;
  // Each referrer stands before the entry that it added, so the walk back ends at entry 1.
  for (int index = found->index; index > 0;
       index = model.entries[static_cast<std::size_t>(index - 1)].referrer) {
    // The copies keep their index and referrer from the full report, so in a chain these are not
    // positions in `entries`. For 1, 3 and 7, each the referrer of the next, the walk pushes 7, 3,
    // 1 and the reversal gives 1, 3, 7.
    chain.entries.push_back(model.entries[static_cast<std::size_t>(index - 1)]);
  }
  std::reverse(chain.entries.begin(), chain.entries.end());
  return chain;
}

}  // namespace pagetally::report
