// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "report/Baseline.h"

namespace pagetally::report {

// The comparison with a baseline as lines of the text report, in the report's language:
// the totals, the count, then each new, gone and changed entry or page. `site`: its
// items are pages.
std::string BaselineLines(const BaselineComparison& comparison, std::string_view lang, bool site);

// "300 -> 420 (+120)", "new, 420", "gone, 300" for one column; empty when the column was
// not measured on either side.
std::string ColumnChange(const std::optional<std::uint64_t>& before,
                         const std::optional<std::uint64_t>& after, std::string_view arrow);

}  // namespace pagetally::report
