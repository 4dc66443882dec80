// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "report/SiteSkips.h"
#include "report/Verdicts.h"
#include "site/SiteScan.h"
#include "site/SiteSummary.h"
#include "transfer/TransferSizes.h"

namespace pagetally::report {

// A file that several pages pull in, as the site report shows it.
struct SiteSharedFile {
  std::string shown;  // below the site folder with "/", else the whole host path
  std::size_t pages = 0;
  std::uint64_t length = 0;
};

// A budget on a site: the limit of every page and the pages over it.
struct SiteBudget {
  std::uint64_t bytes = 0;
  transfer::SizeColumn column = transfer::SizeColumn::Raw;
  std::size_t over = 0;  // pages over it
  bool Fails(const site::SitePage& page) const { return site::PageTotal(page, column) > bytes; }
};

// What a site's report holds beside its pages, and the checks that it makes.
struct SiteReportOptions {
  std::vector<std::string> extensions;
  transfer::Encodings encodings;
  bool extendedRules = false;
  CheckOptions checks;      // a budget applies to each page
  std::string givenFolder;  // the site folder as the command line named it
  bool failOnSkipped = false;
  // The folders that the walk of the site skipped (site::ListSiteTree).
  std::vector<site::SkippedPath> skippedPaths;
  ReportView view;
};

// Everything that a site report writes, in every format.
struct SiteReport {
  std::string lang;    // the report's language: "English" or "Russian"
  std::string folder;  // host path of the site folder
  // The same folder as the command line named it ("public/", "" for the working folder),
  // for annotations that their reader places from the working folder.
  std::string givenFolder;
  std::vector<std::string> extensions;
  transfer::Encodings encodings;
  bool extendedRules = false;
  std::vector<site::SitePage> pages;  // heaviest first; pages of equal weight by shown path
  std::vector<SiteSharedFile> shared;
  std::optional<SiteBudget> budget;
  // The column that --budget-on names, which the HTML page's areas measure.
  transfer::SizeColumn column = transfer::SizeColumn::Raw;
  std::size_t absentPages = 0;  // pages with an absent entry
  bool failOnAbsent = false;
  // Folders and pages that the run could not read or reach, by shown path.
  std::vector<SiteSkipped> skipped;
  bool failOnSkipped = false;
  // The checks that the run asked for, one verdict each (report/Checks.h).
  std::vector<Verdict> verdicts;
  // With --baseline: what changed since that report, per page and in the sum of pages.
  std::optional<BaselineComparison> baseline;
  ReportView view;  // --top and --only-failures

  bool BudgetFails() const { return budget && budget->over > 0; }
  bool AbsentFails() const { return failOnAbsent && absentPages > 0; }
  bool SkippedFails() const { return failOnSkipped && !skipped.empty(); }
  // Whether the run fails: a verdict that failed, or a skipped path that --fail-on names.
  bool Failed() const { return AnyFailed(verdicts) || SkippedFails(); }
};

// How many of the heaviest pages and of the most shared files the report names.
inline constexpr std::size_t kSiteListedPages = 10;
inline constexpr std::size_t kSiteListedFiles = 10;

// The report of a scanned site: its pages sorted heaviest first, the shared files shown
// from `folder`, and the checks that `options` ask for. The pages are moved out of `site`;
// the rest of it stays the caller's, to free when it likes.
SiteReport BuildSiteReport(site::SiteScanResult&& site, std::string folder, std::string lang,
                           const SiteReportOptions& options);

// `hostPath` below `folder` as a "/"-separated path from it; any other path as it is.
std::string ShownFromFolder(const std::string& hostPath, const std::string& folder);

}  // namespace pagetally::report
