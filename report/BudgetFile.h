// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pagetally::report {

// The kinds that a budget file's resourceSizes and resourceCounts name: the seven file
// types (report/ResourceType.h), "third-party" (references to other hosts) and "total".
inline constexpr std::string_view kBudgetResourceTypes[] = {
    "document", "font", "image", "media", "other", "script", "stylesheet", "third-party", "total"};

// One line of a budget: the resource type and its limit, in bytes for a size (the file's
// kilobytes of 1024 bytes, rounded down) or in files for a count.
struct ResourceLimit {
  std::string type;
  std::uint64_t limit = 0;
};

// One budget of the file: the pages it applies to, and its limits.
struct PathBudget {
  std::optional<std::string> path;  // a robots.txt-style pattern; none: every page
  std::vector<ResourceLimit> sizes;
  std::vector<ResourceLimit> counts;
};

// The budgets of a web page budget file (budget.json) as its users write it: an array of
// budgets with "path", "resourceSizes", "resourceCounts", and "timings" and "options",
// which are read and checked but measure nothing offline.
struct BudgetFile {
  std::vector<PathBudget> budgets;
  bool hasTimings = false;  // timings were given: a run without a browser cannot check them
};

struct ParsedBudgetFile {
  BudgetFile file;
  std::string error;  // why the text is no budget file; empty when it is one
};

// Reads the text of a budget file. Unknown members, unknown resource types, a resource type
// twice in one list, a limit that is no number of 0 or more and a path that is no pattern
// are errors.
ParsedBudgetFile ParseBudgetFile(std::string_view text);

// Whether `pattern` matches `pagePath` ("/news/a.html"): a prefix, with at most one "*"
// for any run of characters and a "$" at its end for the end of the path.
bool BudgetPathMatches(std::string_view pattern, std::string_view pagePath);

// The budget that applies to the page: the last one that matches it; none when none does.
const PathBudget* BudgetFor(const BudgetFile& file, std::string_view pagePath);

}  // namespace pagetally::report
