// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "report/DocumentReport.h"
#include "report/SiteReport.h"

namespace pagetally::report {

// The entries (pages) that a table of the report shows under --top and --only-failures;
// the totals and the verdicts always cover them all.
struct Shown {
  std::vector<const ReportEntry*> entries;
  std::vector<const site::SitePage*> pages;
  std::size_t of = 0;  // how many there are in all
  bool cut = false;    // whether a view applies at all
};

// Under --only-failures the entries that some check fails, under --top N the N largest
// of those in the column that the budget checks, heaviest first (equal ones in work-list
// order); else every entry in work-list order.
Shown ShownEntries(const DocumentReport& model);
// The same for the pages of a site, whose order stands unless --top asks for the heaviest.
Shown ShownPages(const SiteReport& model);

// The entry of work-list index `index` in `model` (whose entries may be a --why chain),
// or none.
const ReportEntry* EntryOfIndex(const DocumentReport& model, int index);

// The keys of the checks that failed the run, each once: for a document in the order of
// its verdicts, for a site absent, budget, growth, then skipped.
std::vector<std::string_view> FailedCheckKeys(const DocumentReport& model);
std::vector<std::string_view> FailedCheckKeys(const SiteReport& model);

}  // namespace pagetally::report
