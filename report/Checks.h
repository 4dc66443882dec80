// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

#include "report/DocumentReport.h"
#include "report/SiteReport.h"
#include "report/Verdicts.h"

namespace pagetally::report {

// The verdicts of the checks that `options` ask for, in the order budget, absent, audit;
// a check that is not asked gives none. Computed once when the model is built: every
// writer, the reasons on standard error and the exit status read the same verdicts.
std::vector<Verdict> CheckDocument(const DocumentReport& report, const CheckOptions& options);
std::vector<Verdict> CheckSite(const SiteReport& report, const CheckOptions& options);

// An entry of a document as a failure: its index, name, referring file, line and column.
CheckFailure EntryFailure(const DocumentReport& report, const ReportEntry& entry);
// An absent entry of a site's page as a failure, its referring file shown from the folder.
CheckFailure SiteEntryFailure(const SiteReport& report, const site::SitePage& page,
                              const site::SiteAbsentEntry& entry);

// "absent" or "unusable: directory": an entry's state in keys, for a failure's detail.
std::string StateDetail(scan::EntryState state, scan::UnusableReason reason);

// The audit's findings of an entry in keys: "case, backslash: write a/b.gif", and
// "case twins: A.gif, a.gif" where the name could mean either.
std::string AuditDetail(const EntryAudit& audit);

}  // namespace pagetally::report
