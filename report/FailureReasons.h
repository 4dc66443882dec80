// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report/Verdicts.h"

namespace pagetally::report {

// Why a run failed, for standard error: per failed check a line with its key, the figure
// and the limit, then the entries or pages that fail it, one a line, the first
// kListedFailures of them and then how many more; in the report's language `lang`.
// Each check's first line starts with `program`. Empty when no verdict failed.
// `site`: the verdicts are a site's, whose budget failures are pages.
std::string FailureReasons(const std::vector<Verdict>& verdicts, std::string_view lang, bool site,
                           std::string_view program);

// The figure and the limit of one verdict in words: "total size 721 bytes, limit 720 bytes".
std::string VerdictSummary(const Verdict& verdict, std::string_view lang, bool site);

// Where a failure stands, "file:line:column: ", the parts that are known.
std::string FailurePlace(const CheckFailure& failure);

}  // namespace pagetally::report
