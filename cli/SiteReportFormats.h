#pragma once

#include <iosfwd>
#include <string_view>

#include "cli/SiteReportModel.h"

namespace pagetally::cli {

// The site report in each format. Pages come heaviest first in all of them; the machine
// formats use the keys and conventions of the single-document ones (ReportFormats.h),
// the same whatever the interface language.

// One line per page, the count of pages, the heaviest pages, the files most pages pull in
// and the pages over the budget, worded in `lang`.
void WriteSiteText(const SiteReportModel& model, std::string_view lang, std::ostream& out);

// One JSON document (docs/site-report.schema.json describes it).
void WriteSiteJson(const SiteReportModel& model, std::ostream& out);

// RFC 4180: a header row, then a "page" row for each page and a "shared" row for each of
// the files most pages pull in.
void WriteSiteCsv(const SiteReportModel& model, std::ostream& out);

// A table of the pages, a line with the count and the budget, and a table of the files
// most pages pull in.
void WriteSiteMarkdown(const SiteReportModel& model, std::ostream& out);

}  // namespace pagetally::cli
