// SPDX-License-Identifier: MIT
#pragma once

namespace pagetally::cli {

// The exit statuses of pagetally-report.
inline constexpr int kExitDone = 0;
inline constexpr int kExitOverBudget = 1;  // any check of --budget or --fail-on
inline constexpr int kExitUsage = 2;

}  // namespace pagetally::cli
