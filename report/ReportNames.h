// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>
#include <vector>

namespace pagetally::report {

// One thing that the reports name: its key, which JSON members, CSV columns, SARIF
// properties and JUnit cases use, and the label that a Markdown table or line shows (empty
// where Markdown shows no such head).
// Keys stay the same in every language; the JSON's key is the one that the other
// formats take.
struct ReportName {
  std::string_view key;
  std::string_view label;
};

// Every writer for machines names things through these, so that no format can drift
// from another; the manual page lists them once.
namespace names {
// An entry (and a link, a row of its own in CSV and Markdown).
inline constexpr ReportName kIndex{"index", "#"};
inline constexpr ReportName kEntry{"entry", "Entry"};
inline constexpr ReportName kReference{"reference", ""};
inline constexpr ReportName kReferrer{"referrer", "From"};
inline constexpr ReportName kLine{"line", "Line"};
inline constexpr ReportName kColumn{"column", "Column"};
inline constexpr ReportName kState{"state", "State"};
inline constexpr ReportName kReason{"reason", "Reason"};
inline constexpr ReportName kSize{"size", "Size"};
inline constexpr ReportName kPath{"path", "On disk"};
inline constexpr ReportName kAudit{"audit", "Audit"};
inline constexpr ReportName kFindings{"findings", ""};
inline constexpr ReportName kWrite{"write", ""};
inline constexpr ReportName kTwins{"twins", ""};
inline constexpr ReportName kGzip{"gzip", "gzip"};
inline constexpr ReportName kBr{"br", "br"};
inline constexpr ReportName kSentAsIs{"sentAsIs", ""};
inline constexpr ReportName kRule{"rule", "Rule"};
inline constexpr ReportName kTarget{"target", "Link"};
inline constexpr ReportName kExists{"exists", "Exists"};
// A row of CSV: what it is ("entry", "link", "gone", "page", "shared", "skipped", "total").
inline constexpr ReportName kKind{"kind", ""};
// The checks that a row (the run, on the totals row) fails, and its change since the
// baseline.
inline constexpr ReportName kFailed{"failed", ""};
inline constexpr ReportName kChange{"change", "Change"};
// The totals of a document, and of each page of a site.
inline constexpr ReportName kProcessed{"processed", "Processed"};
inline constexpr ReportName kAbsent{"absent", "Absent"};
inline constexpr ReportName kTotal{"total", "Total"};
inline constexpr ReportName kTotalBytes{"totalBytes", "Total size"};
inline constexpr ReportName kTotalText{"totalText", "report"};
inline constexpr ReportName kTurnedAway{"turnedAway", "List full, not followed"};
inline constexpr ReportName kGzipBytes{"gzipBytes", "gzip"};
inline constexpr ReportName kBrBytes{"brBytes", "br"};
inline constexpr ReportName kClassicTotalBytes{"classicTotalBytes", "Classic total"};
inline constexpr ReportName kExternal{"external", "External"};
// A site.
inline constexpr ReportName kPage{"path", "Page"};
inline constexpr ReportName kListFull{"listFull", ""};
inline constexpr ReportName kOverBudget{"overBudget", "Over budget"};
inline constexpr ReportName kPageCount{"pageCount", "Pages"};
inline constexpr ReportName kAbsentPages{"absentPages", "With absent files"};
inline constexpr ReportName kSharedFile{"path", "Shared file"};
inline constexpr ReportName kPages{"pages", "Pages"};
inline constexpr ReportName kSkipped{"path", "Skipped"};
// A check's verdict.
inline constexpr ReportName kCheck{"check", ""};
inline constexpr ReportName kFigure{"figure", ""};
inline constexpr ReportName kLimit{"limit", ""};
inline constexpr ReportName kOn{"on", ""};
inline constexpr ReportName kResource{"resource", ""};
inline constexpr ReportName kMeasure{"measure", ""};
}  // namespace names

// All of them, in the order that the manual page lists them.
const std::vector<ReportName>& AllReportNames();

}  // namespace pagetally::report
