// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "transfer/TransferSizes.h"

namespace pagetally::report {

// Sizes of one entry, page or total in each column; a column not measured is none.
struct ColumnSizes {
  std::optional<std::uint64_t> raw;
  std::optional<std::uint64_t> gzip;
  std::optional<std::uint64_t> br;
  std::optional<std::uint64_t> Of(transfer::SizeColumn column) const;
};

// An earlier JSON report of a document or a site, as far as a comparison needs it.
struct BaselineReport {
  bool site = false;
  // Per entry (by the entry as the report shows it) or per page (by its path): its sizes;
  // an entry that was not found has none.
  std::vector<std::pair<std::string, ColumnSizes>> items;
  ColumnSizes total;        // a document's totals; a site's sum of its pages' totals
  std::uint64_t count = 0;  // entries or pages
};

struct ParsedBaseline {
  BaselineReport report;
  std::string error;  // why the text is no JSON report of this program; empty when it is one
};

// Reads an earlier --format json report (docs/report.schema.json or
// docs/site-report.schema.json); exact bytes are taken from the "...Bytes" keys.
ParsedBaseline ParseBaseline(std::string_view text);

// What changed since the baseline, in every column that both runs measured.
struct SizeChange {
  enum class Kind { Changed, New, Gone };
  Kind kind = Kind::Changed;
  std::string name;  // the entry as the report shows it, or the page's path
  ColumnSizes before;
  ColumnSizes after;
};

// "changed", "new" or "gone", in every format.
std::string_view ChangeKey(SizeChange::Kind kind);

struct BaselineComparison {
  std::string file;                 // the baseline as the command line named it
  std::vector<SizeChange> changes;  // new, gone and changed entries or pages, in report order
  ColumnSizes totalBefore;
  ColumnSizes totalAfter;
  std::uint64_t countBefore = 0;
  std::uint64_t countAfter = 0;
};

// The signed change from `before` to `after`, when both are known.
std::optional<std::int64_t> Change(const std::optional<std::uint64_t>& before,
                                   const std::optional<std::uint64_t>& after);

// "+120", "-3", "0".
std::string SignedText(std::int64_t change);

// Compares the items of a new report (in its order) with a baseline: an item of both
// whose sizes differ is changed, one only new is new, one only in the baseline is gone
// (after the others, in the baseline's order).
BaselineComparison CompareWithBaseline(
    const BaselineReport& baseline, const std::vector<std::pair<std::string, ColumnSizes>>& items,
    const ColumnSizes& total, std::string file);

// The largest growth allowed: bytes, or a percentage of the baseline's figure.
struct GrowthLimit {
  std::uint64_t bytes = 0;
  std::optional<double> percent;
  // Whether growing from `before` to `after` passes the limit.
  bool Exceeded(std::uint64_t before, std::uint64_t after) const;
  std::string Text() const;  // "1024 bytes" or "5%"
};

// "1024" or "5%"; none when the text is neither.
std::optional<GrowthLimit> ParseGrowthLimit(std::string_view text);

}  // namespace pagetally::report
