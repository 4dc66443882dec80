// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "report/Baseline.h"
#include "report/DocumentReport.h"
#include "report/SiteReport.h"
#include "report/Verdicts.h"

namespace pagetally::report {

// A document's entries (by the entry as the report shows it) or a site's pages (by path)
// compared with the baseline.
BaselineComparison CompareDocument(const DocumentReport& report, const BaselineReport& baseline,
                                   std::string file);
BaselineComparison CompareSite(const SiteReport& report, const BaselineReport& baseline,
                               std::string file);

// --fail-on growth: a document's total, or each page's, in the column of --budget-on,
// grown past the limit since the baseline. A page new since then grows from 0.
Verdict GrowthVerdict(const BaselineComparison& comparison, bool site, const CheckOptions& options);

}  // namespace pagetally::report
