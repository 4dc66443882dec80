// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "scan/LanguageTable.h"

namespace pagetally::report {

// The words that the text report adds to the scan's own lines, one table per feature.

// --compressed: the columns of each size line and the totals after the summary.
struct ColumnWords {
  std::string_view gzip;  // ", gzip", then the number text
  std::string_view br;
  std::string_view sentAsIs;     // " (" format, this, ")"
  std::string_view notReadable;  // the file could not be read again to be compressed
  std::string_view totalGzip;    // this, number text, bytes
  std::string_view totalBr;
};
extern const scan::LanguageTable<ColumnWords> kColumnWords;

// --refs extended: the two totals after the summary, and the count of addresses off
// this disk.
struct RuleTotalWords {
  std::string_view classic;  // this, number text, bytes
  std::string_view extended;
  std::string_view external;  // this, number text, addresses
  std::string_view addresses;
};
extern const scan::LanguageTable<RuleTotalWords> kRuleTotalWords;

// --site: the page lines and the site's summary.
struct SiteWords {
  std::string_view separator;  // page, this, entries, files, absent, absent words, bytes
  std::string_view files;
  std::string_view absent;
  std::string_view bytes;
  std::string_view gzip;  // ", gzip", then the number text
  std::string_view br;
  std::string_view classic;   // ", classic rules", then the number text
  std::string_view listFull;  // the page's work list was full
  std::string_view pageCount;
  std::string_view heaviest;
  std::string_view shared;
  std::string_view pagesWord;   // shared file, separator, count, this, length, bytes
  std::string_view overBudget;  // this, budget, bytes, count, pages
  std::string_view pages;
  std::string_view external;  // after the classic total: ",", number text, this
};
extern const scan::LanguageTable<SiteWords> kSiteWords;

}  // namespace pagetally::report
