#pragma once

#include <iosfwd>

#include "cli/ReportModel.h"

namespace pagetally::cli {

// The report for machines and pipelines, each holding the same fields per entry in
// work-list order; keys and states are the same whatever the interface language.

// One JSON document with a "version" (docs/report.schema.json describes it). Texts that are
// not UTF-8 carry U+FFFD for each odd byte, and beside them a "...Bytes" key with the exact
// bytes in hex.
void WriteJsonReport(const ReportModel& model, std::ostream& out);

// RFC 4180: a header row, then one row per entry, CR LF after each; fields hold the bytes
// as they are, quoted where they contain a comma, a quote or a line end.
void WriteCsvReport(const ReportModel& model, std::ostream& out);

// A Markdown table of the entries, then a line with the counts and the total: for a
// pipeline to post as a comment. Odd bytes and control characters are shown as "\xHH".
void WriteMarkdownReport(const ReportModel& model, std::ostream& out);

// For --why in text: the document on the first line, then per step the referring entry,
// ":", the line number, ": " and the entry that its reference added.
void WriteChainText(const ReportModel& chain, std::ostream& out);

// For --audit in text: one line per finding, after the report lines.
void WriteAuditText(const ReportModel& model, std::ostream& out);

}  // namespace pagetally::cli
