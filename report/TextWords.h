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
  std::string_view incompressible;  // its first block did not compress: sent as it is
  std::string_view brQuality;       // " (" this, the quality, ")"
  std::string_view holes;           // the holes of a sparse file were not read
  std::string_view outOfMemory;     // the encoders had no memory: counted as sent as it is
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
  std::string_view absentPages;  // this, the count of pages with an absent entry
  std::string_view heaviest;
  std::string_view shared;
  std::string_view pagesWord;   // shared file, separator, count, this, length, bytes
  std::string_view overBudget;  // this, budget, bytes, count, pages
  std::string_view pages;
  std::string_view external;  // after the classic total: ",", number text, this
  std::string_view skipped;   // this, the count of folders and pages skipped
};
extern const scan::LanguageTable<SiteWords> kSiteWords;

// --format html: the page's headings, captions, column heads and verdicts.
struct HtmlWords {
  std::string_view title;        // this, the document's name or the site's folder
  std::string_view picture;      // the caption of a document's treemap
  std::string_view areaIs;       // this, the column's key: what a rectangle's area stands for
  std::string_view types[7];     // in the order of kResourceTypes
  std::string_view smallBefore;  // this, count, smallAfter: the gathered tile
  std::string_view smallAfter;
  std::string_view bytes;       // number, this
  std::string_view from;        // the chain of referrers: "from", entry, "from", ...
  std::string_view files;       // the table of files found
  std::string_view notCounted;  // the table of absent, unusable and external entries
  std::string_view entry;       // column heads
  std::string_view size;
  std::string_view type;
  std::string_view rule;
  std::string_view referrer;
  std::string_view line;
  std::string_view state;
  std::string_view processed;  // the totals
  std::string_view absent;
  std::string_view total;
  std::string_view totalSize;
  std::string_view classic;
  std::string_view listFull;  // entries turned away because the list was full
  std::string_view checks;    // the heading of the verdicts
  std::string_view budget;    // this, limit, bytes, (column): verdict
  std::string_view over;      // the verdict: over by, bytes
  std::string_view within;
  std::string_view absentFails;  // --fail-on absent with absent entries: this, count
  std::string_view audit;        // the heading of the audit's findings
  std::string_view write;        // the spelling that works everywhere
  std::string_view twins;
  std::string_view noFindings;
  std::string_view chain;  // --why: heading of the chain
  // --site
  std::string_view pagesPicture;
  std::string_view sharedPicture;
  std::string_view sharedAreaIs;  // bytes × pages
  std::string_view page;
  std::string_view overBudget;  // legend of a page over the budget
  std::string_view pagesTable;
  std::string_view sharedTable;
  std::string_view pageCount;
  std::string_view pagesWithAbsent;
  std::string_view pagesOver;  // this, count
  std::string_view pagesWord;  // the shared files' column head
  std::string_view pageHead;   // the pages' column heads
  std::string_view absentHead;
  std::string_view classicHead;
  std::string_view smallPagesBefore;  // this, count, smallPagesAfter: the gathered tile
  std::string_view smallPagesAfter;
};
extern const scan::LanguageTable<HtmlWords> kHtmlWords;

}  // namespace pagetally::report
