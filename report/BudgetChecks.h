// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "report/BudgetFile.h"
#include "report/ResourceType.h"
#include "report/Verdicts.h"

namespace pagetally::report {

// What a page pulls in, by the resource types of a budget file: bytes (in the column that
// the budgets are checked on) and files.
struct ResourceTally {
  struct Measure {
    std::uint64_t bytes = 0;
    std::uint64_t files = 0;
  };
  std::map<std::string, Measure, std::less<>> byType;  // "script", ..., "third-party", "total"

  // A local file of `type`, counted in its type and in the total.
  void AddFile(ResourceType type, std::uint64_t bytes);
  // A reference to another host: a third-party file, whose bytes are not known offline.
  void AddExternal();
  Measure Of(std::string_view type) const;
};

// One page as the budget file sees it: its path from the site folder with a leading "/",
// its shown path, and what it pulls in.
struct BudgetedPage {
  std::string path;  // "/news/a.html"
  std::string shown;
  ResourceTally tally;
};

// The verdicts of a budget file on a document: one per limit of the budget that applies.
std::vector<Verdict> DocumentBudgetVerdicts(const BudgetFile& file, const BudgetedPage& page,
                                            transfer::SizeColumn column);
// On a site: one per resource type and measure that any budget limits, failed by the pages
// over the limit of the budget that applies to each.
std::vector<Verdict> SiteBudgetVerdicts(const BudgetFile& file,
                                        const std::vector<BudgetedPage>& pages,
                                        transfer::SizeColumn column);

}  // namespace pagetally::report
