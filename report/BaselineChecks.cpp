// SPDX-License-Identifier: MIT
#include "report/BaselineChecks.h"

namespace pagetally::report {

// Turns a finished document or site report into the name and size pairs that CompareWithBaseline
// takes, and judges the outcome against the growth limit. CompareDocument and CompareSite build
// items in report order plus a total, and leave the matching by name to that function.
// GrowthVerdict then works from the comparison alone, so it must be told separately whether the
// items are pages. It checks one total for a document but page by page for a site.
BaselineComparison CompareDocument(const DocumentReport& report, const BaselineReport& baseline,
                                   std::string file) {
  std::vector<std::pair<std::string, ColumnSizes>> items;
  for (const ReportEntry& entry : report.entries) {
    ColumnSizes sizes;
    if (entry.found()) {
      sizes.raw = entry.size;
      sizes.gzip = entry.gzip;
      sizes.br = entry.br;
    }
    // An entry that was not found is still added, without sizes, so one missing in both runs is
    // not reported as gone.
    items.emplace_back(entry.entry, sizes);
  }
  return CompareWithBaseline(baseline, items, {report.totalBytes, report.gzipBytes, report.brBytes},
                             std::move(file));
}

BaselineComparison CompareSite(const SiteReport& report, const BaselineReport& baseline,
                               std::string file) {
  std::vector<std::pair<std::string, ColumnSizes>> items;
  ColumnSizes total;
  // Raw starts at 0 even for a site without pages. The other columns start at 0 when their
  // encoding was asked for and otherwise stay none, which keeps "not measured" apart from "0
  // bytes".
  total.raw = 0;
  if (report.encodings.gzip) total.gzip = 0;
  if (report.encodings.br) total.br = 0;
  for (const site::SitePage& page : report.pages) {
    items.emplace_back(page.document->shown, ColumnSizes{page.total, page.gzipTotal, page.brTotal});
    *total.raw += page.total;
    if (total.gzip) *total.gzip += page.gzipTotal.value_or(0);
    if (total.br) *total.br += page.brTotal.value_or(0);
  }
  return CompareWithBaseline(baseline, items, total, std::move(file));
}

// For a document, the figure and limit are the growth and the bytes allowed, filled in even when
// the check passes. For a site, the figure is the number of pages that failed, and the limits
// stand in the failures.
Verdict GrowthVerdict(const BaselineComparison& comparison, bool site,
                      const CheckOptions& options) {
  Verdict verdict;
  verdict.kind = CheckKind::Growth;
  verdict.column = options.budgetOn;
  const auto check = [&](const std::string& name, std::uint64_t before, std::uint64_t after) {
    const std::uint64_t growth = after > before ? after - before : 0;
    // This whole number is for showing; Exceeded decides on the unrounded one. At 5% of 1050 the
    // limit is 52.5, shown as 52: growth of 52 passes and 53 fails.
    const std::uint64_t allowed =
        options.maxGrowth.percent ? static_cast<std::uint64_t>(static_cast<double>(before) *
                                                               *options.maxGrowth.percent / 100.0)
                                  : options.maxGrowth.bytes;
    if (!site) {
      verdict.figure = growth;
      verdict.limit = allowed;
    }
    if (!options.maxGrowth.Exceeded(before, after)) return;
    CheckFailure& failure = verdict.failures.emplace_back();
    if (site) failure.page = name;
    failure.file = name;
    failure.entry = site::EntryText(name);
    if (!site) failure.index = 1;
    failure.figure = growth;
    failure.limit = allowed;
  };
  if (site) {
    // Pages missing from the changes have the same sizes as before, so they cannot have grown.
    for (const SizeChange& change : comparison.changes) {
      if (change.kind == SizeChange::Kind::Gone) continue;
      check(change.name, change.before.Of(options.budgetOn).value_or(0),
            change.after.Of(options.budgetOn).value_or(0));
    }
    verdict.figure = verdict.failures.size();
  } else {
    check(std::string(), comparison.totalBefore.Of(options.budgetOn).value_or(0),
          comparison.totalAfter.Of(options.budgetOn).value_or(0));
  }
  verdict.failed = !verdict.failures.empty();
  return verdict;
}

}  // namespace pagetally::report
