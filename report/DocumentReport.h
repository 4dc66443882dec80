// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/FileSystem.h"
#include "refs/ConfiguredScan.h"
#include "report/ResourceType.h"
#include "report/Verdicts.h"
#include "scan/EntryRecord.h"
#include "transfer/TransferSizes.h"

namespace pagetally::report {

// Ways in which a name found its file only because the volume forgives what a server that
// compares names byte for byte does not.
enum class AuditFinding {
  LetterCase,    // a component spelt in another letter case than on disk
  Backslash,     // "\" used as a separator
  TrailingDots,  // a component whose trailing dots or blanks were dropped
  CodePage,      // 8-bit bytes that name the file only as read in a legacy code page
};

// Keys that stay the same whatever the interface language.
std::string_view FindingKey(AuditFinding finding);

struct EntryAudit {
  std::vector<AuditFinding> findings;
  // The reference as it should be written so that a byte-for-byte server finds the same
  // file; empty when there is no finding.
  std::string write;
  // Names on disk, relative to the document's directory with "/", that differ only in
  // letter case, where this reference could mean either; empty or two and more.
  std::vector<std::string> twins;
  bool empty() const { return findings.empty() && twins.empty(); }
};

// One entry of the report with everything known about it.
struct ReportEntry {
  int index = 0;          // 1-based position in the work list
  std::string entry;      // as the work list holds it and the report line shows it
  std::string reference;  // as written in its referrer: the entry less the referrer's directory
  std::string path;       // for a file found: its on-disk path from the document's directory
  scan::EntryState state = scan::EntryState::Absent;
  scan::UnusableReason reason = scan::UnusableReason::None;
  std::uint64_t size = 0;           // for a file found
  int referrer = 0;                 // the entry whose reference added it; 0 for the document
  std::uint64_t line = 0;           // 1-based line of that reference; 0 for the document
  std::uint64_t column = 0;         // 1-based column, where the rule that found it knows one
  std::optional<EntryAudit> audit;  // when the audit ran
  // With --compressed, for a file found: its size in each asked encoding, the compressed
  // format it is sent in as it is (empty for none), and whether it could be read to be
  // compressed (if not, each column holds its length).
  std::optional<std::uint64_t> gzip;
  std::optional<std::uint64_t> br;
  std::string_view sentAsIs;
  bool readable = true;
  // How a long file was counted: as sent as it is since its first block does not compress;
  // Brotli at a lower quality than 11; holes counted as zeros without being read.
  bool incompressible = false;
  // The encoders could not have the memory they need: each column holds its length.
  bool outOfMemory = false;
  int brQuality = 11;
  std::uint64_t holeBytes = 0;
  // With --refs extended: the rule that found the entry (ReferenceRules.h).
  std::string_view rule;
  std::size_t referenceStart = 0;  // where `reference`'s own part starts in `entry`
  // Its type, from the rule that found it and its name, and from its first bytes where the
  // report was asked to read them (DocumentReportOptions::typeSignatures).
  ResourceType type = ResourceType::Other;

  bool found() const { return state == scan::EntryState::Found; }
};

// With --audit and --refs extended: a link of the document (<a href>, <area href>) to a
// file or folder of this disk, which nothing weighs.
struct LinkAudit {
  std::string target;     // relative to the document's directory, as an entry would be
  std::string reference;  // as written
  std::string_view rule;
  int referrer = 0;  // the entry whose file holds it
  std::uint64_t line = 0;
  std::uint64_t column = 0;
  bool exists = false;  // a file or folder answers to it, as written or in its code page
  EntryAudit audit;     // for one that exists: what a byte-for-byte server makes of it
};

// Everything that the report of one document writes, in every format.
struct DocumentReport {
  std::string lang;    // the report's language: "English" or "Russian"
  std::string folder;  // host path of the document's folder; paths start there
  // The same folder as the command line named it ("public/", "" for the working folder),
  // for annotations that their reader places from the working folder.
  std::string givenFolder;
  std::vector<std::string> lines;  // the scan's report lines, as the window's list shows them
  std::vector<ReportEntry> entries;
  int processed = 0;
  int absent = 0;  // absent and unusable entries, as the report counts them
  std::uint64_t totalBytes = 0;
  std::string totalText;  // the report's single-precision total, without its sign position
  std::uint64_t turnedAway = 0;
  bool turnedAwayPastLimit = false;  // more were turned away than turnedAway says
  bool audited = false;
  std::vector<LinkAudit> links;  // with --audit and --refs extended
  // With --compressed: the asked encodings and the exact total of each.
  transfer::Encodings encodings;
  std::optional<std::uint64_t> gzipBytes;
  std::optional<std::uint64_t> brBytes;
  // With --refs extended: the exact total that the classic rules alone reach, and the
  // count of entries that are addresses off this disk, which no other count holds.
  std::optional<std::uint64_t> classicTotalBytes;
  int external = 0;
  bool extendedRules = false;  // each entry carries the rule that found it
  // Set for --why: `entries` are the chain of references from the document to the entry
  // of this name, and the counts are left out.
  std::optional<std::string> why;
  // The checks that the run asked for, one verdict each (report/Checks.h).
  std::vector<Verdict> verdicts;
  bool Failed() const { return AnyFailed(verdicts); }
  // With --baseline: what changed since that report, per entry and in the totals.
  std::optional<BaselineComparison> baseline;
  // The column that --budget checks and the picture's areas measure, the budget and
  // whether absent entries fail the run: the checks that the command makes.
  transfer::SizeColumn column = transfer::SizeColumn::Raw;
  std::optional<std::uint64_t> budget;
  bool failOnAbsent = false;
  ReportView view;  // --top and --only-failures

  // The exact total in `column`.
  std::uint64_t ColumnTotal() const;
  // An entry's size in `column`: its length where that column was not measured.
  std::uint64_t ColumnSize(const ReportEntry& entry) const;
};

// What a document's report holds beside the scan's own answer.
struct DocumentReportOptions {
  transfer::Encodings compressed;  // the transfer-size columns
  bool audit = false;              // the portability findings
  CheckOptions checks;             // the checks whose verdicts the report carries
  std::string folder;              // host path of the document's folder
  std::string givenFolder;         // as the command line named it
  bool typeSignatures = false;     // read each found file's first bytes for its type
  // For the picture: the column that its areas measure, and the budget it shows.
  transfer::SizeColumn column = transfer::SizeColumn::Raw;
  std::optional<std::uint64_t> budget;
  bool failOnAbsent = false;
  ReportView view;
};

// The report of the document that `scan` has just scanned from `seekDir`, whose report
// lines in `lang` are `lines`. Compressed sizes and audit findings are measured on
// `fileSystem` from the scan's records.
DocumentReport BuildDocumentReport(const refs::ConfiguredScan& scan, std::vector<std::string> lines,
                                   std::string_view seekDir, std::string_view lang,
                                   const fs::FileSystem& fileSystem,
                                   const DocumentReportOptions& options);

// The drive path `to` relative to the directory `from`, both spelt as on disk ("C:\a\b"),
// with "/" between components; on another drive, `to` itself with "/".
std::string RelativeDrivePath(std::string_view from, std::string_view to);

// The report cut to the chain of entries from the document to the first entry written
// `name`, or else the first whose path on disk is `name` ("\" taken as "/"); none when no
// entry is so named.
std::optional<DocumentReport> ChainTo(const DocumentReport& report, std::string_view name);

}  // namespace pagetally::report
