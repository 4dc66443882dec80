// SPDX-License-Identifier: MIT
#include "report/BudgetChecks.h"

namespace pagetally::report {

// Adds up what a page pulls in by resource type and holds the sums against the limits of a budget
// file. The tallies must be filled through AddFile and AddExternal before verdicts are asked for;
// Figure then reads bytes or file counts from them. For both a document and a site, BudgetFor
// picks the one budget that applies to a page. A document gets a verdict per limit of that budget,
// while a site shares verdicts between its pages.
void ResourceTally::AddFile(ResourceType type, std::uint64_t bytes) {
  for (const std::string_view key : {ResourceTypeKey(type), std::string_view("total")}) {
    Measure& measure = byType[std::string(key)];
    measure.bytes += bytes;
    ++measure.files;
  }
}

// Raises the counts and leaves the bytes alone, so a size limit on "total" covers local files,
// while a count limit on it includes external ones.
void ResourceTally::AddExternal() {
  ++byType["third-party"].files;
  ++byType["total"].files;
}

// A type that was not tallied gives zeros, so even a limit of 0 passes for it. The map's
// std::less<> lets it be searched by string_view without building a string.
ResourceTally::Measure ResourceTally::Of(std::string_view type) const {
  const auto it = byType.find(type);
  return it == byType.end() ? Measure{} : it->second;
}

namespace {

std::uint64_t Figure(const ResourceTally& tally, const ResourceLimit& limit, bool counts) {
  const ResourceTally::Measure measure = tally.Of(limit.type);
  return counts ? measure.files : measure.bytes;
}

Verdict Empty(const ResourceLimit& limit, bool counts, transfer::SizeColumn column) {
  Verdict verdict;
  verdict.kind = CheckKind::Budget;
  verdict.resource = limit.type;
  verdict.counts = counts;
  verdict.column = column;
  return verdict;
}

}  // namespace

std::vector<Verdict> DocumentBudgetVerdicts(const BudgetFile& file, const BudgetedPage& page,
                                            transfer::SizeColumn column) {
  std::vector<Verdict> verdicts;
  const PathBudget* budget = BudgetFor(file, page.path);
  if (budget == nullptr) return verdicts;
  // Size limits come before count limits in the result, and both loops share one body.
  for (const bool counts : {false, true}) {
    for (const ResourceLimit& limit : counts ? budget->counts : budget->sizes) {
      Verdict& verdict = verdicts.emplace_back(Empty(limit, counts, column));
      verdict.figure = Figure(page.tally, limit, counts);
      verdict.limit = limit.limit;
      // Reaching the limit exactly still passes.
      verdict.failed = verdict.figure > verdict.limit;
      if (!verdict.failed) continue;
      CheckFailure& failure = verdict.failures.emplace_back();
      failure.index = 1;
      failure.file = page.shown;
      failure.entry = site::EntryText(failure.file);
      failure.figure = verdict.figure;
      failure.limit = verdict.limit;
    }
  }
  return verdicts;
}

std::vector<Verdict> SiteBudgetVerdicts(const BudgetFile& file,
                                        const std::vector<BudgetedPage>& pages,
                                        transfer::SizeColumn column) {
  // One verdict per resource type and measure, in the order the file first names them.
  std::vector<Verdict> verdicts;
  // Finds the verdict for a type and measure or appends an empty one. Appending can move the
  // vector's elements, so a returned reference must not be kept across a call that may append.
  const auto verdictFor = [&](const ResourceLimit& limit, bool counts) -> Verdict& {
    for (Verdict& verdict : verdicts) {
      if (verdict.resource == limit.type && verdict.counts == counts) return verdict;
    }
    return verdicts.emplace_back(Empty(limit, counts, column));
  };
  // Creating the verdicts up front fixes their order and makes limits that no page breaks show up
  // as passed. The loop over pages then finds each verdict already there.
  for (const PathBudget& budget : file.budgets) {
    for (const ResourceLimit& limit : budget.sizes) verdictFor(limit, false);
    for (const ResourceLimit& limit : budget.counts) verdictFor(limit, true);
  }
  for (const BudgetedPage& page : pages) {
    const PathBudget* budget = BudgetFor(file, page.path);
    if (budget == nullptr) continue;
    for (const bool counts : {false, true}) {
      for (const ResourceLimit& limit : counts ? budget->counts : budget->sizes) {
        const std::uint64_t figure = Figure(page.tally, limit, counts);
        if (figure <= limit.limit) continue;
        Verdict& verdict = verdictFor(limit, counts);
        CheckFailure& failure = verdict.failures.emplace_back();
        failure.page = failure.file = page.shown;
        failure.figure = figure;
        // The limit is kept per failure because pages under different budgets can have different
        // limits for one type.
        failure.limit = limit.limit;
        // Counts pages over the limit, not bytes or files. A page that breaks two limits counts
        // once in each of the two verdicts.
        verdict.figure = verdict.failures.size();
        verdict.failed = true;
      }
    }
  }
  return verdicts;
}

}  // namespace pagetally::report
