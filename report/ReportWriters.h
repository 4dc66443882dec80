// SPDX-License-Identifier: MIT
#pragma once

#include "report/ReportWriter.h"

namespace pagetally::report {

// The writers, one per format; ReportWriter.cpp registers them.

// The report lines, then per feature asked for the columns, rule labels, totals and
// findings that it adds; for a site one line per page and the site's summary.
const ReportWriter& TextWriter();
// One JSON document with a "version" (docs/report.schema.json and
// docs/site-report.schema.json). Texts that are not UTF-8 carry U+FFFD for each odd byte,
// and beside them a "...Bytes" key with the exact bytes in hex.
const ReportWriter& JsonWriter();
// RFC 4180: a header row, then one row per entry (per page and shared file for a site),
// CR LF after each; fields hold the bytes as they are, quoted where needed.
const ReportWriter& CsvWriter();
// Markdown tables and a line of totals, for a pipeline to post as a comment. Odd bytes and
// control characters are shown as "\xHH".
const ReportWriter& MarkdownWriter();

}  // namespace pagetally::report
