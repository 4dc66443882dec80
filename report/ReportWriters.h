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
// One self-contained HTML page: a treemap of the files (for a site, of the pages and of the
// shared files) drawn as inline SVG, coloured by type, and the report as tables, in the
// report's language. Every name is escaped; nothing is fetched.
const ReportWriter& HtmlWriter();
// SARIF 2.1.0: one run, one rule per kind of finding (report/Findings.h), each finding a
// result at its referring file relative to the site folder ("SITEROOT"), with its line
// and column; the verdicts in the run's properties.
const ReportWriter& SarifWriter();
// JUnit XML: a test suite per page (the document alone for one document), a test case
// per check asked for, its failure with the reasons.
const ReportWriter& JunitWriter();
// Workflow commands: "::error file=F,line=L,col=C,title=T::message" per finding (a
// warning where no check asked for counts it), then a line per verdict. F is the path
// from the folder as the command line named it, as the runner places annotations.
const ReportWriter& GithubWriter();

}  // namespace pagetally::report
