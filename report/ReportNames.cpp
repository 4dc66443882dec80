// SPDX-License-Identifier: MIT
#include "report/ReportNames.h"

namespace pagetally::report {

// Keeps the names in one static list, built on the first call and returned by reference. Nothing
// ties it to the constants in the header, so a new name has to be entered here as well.
const std::vector<ReportName>& AllReportNames() {
  using namespace names;
  // Keys may repeat: kPath, kPage, kSharedFile and kSkipped all have "path".
  static const std::vector<ReportName> all = {
      kKind,       kIndex,       kEntry,      kReference,
      kReferrer,   kLine,        kColumn,     kState,
      kReason,     kSize,        kPath,       kAudit,
      kFindings,   kWrite,       kTwins,      kGzip,
      kBr,         kSentAsIs,    kRule,       kTarget,
      kExists,     kFailed,      kChange,     kProcessed,
      kAbsent,     kTotal,       kTotalBytes, kTotalText,
      kTurnedAway, kGzipBytes,   kBrBytes,    kClassicTotalBytes,
      kExternal,   kPage,        kListFull,   kOverBudget,
      kPageCount,  kAbsentPages, kSharedFile, kPages,
      kSkipped,    kCheck,       kFigure,     kLimit,
      kOn,         kResource,    kMeasure,
  };
  return all;
}

}  // namespace pagetally::report
