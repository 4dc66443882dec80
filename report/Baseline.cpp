// SPDX-License-Identifier: MIT
#include "report/Baseline.h"

#include <charconv>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "report/ReportNames.h"

namespace pagetally::report {
namespace {

using Json = nlohmann::json;

// Gives none for a missing key and for any value that is not an unsigned integer, such as null,
// text, a negative number or a fraction, so such a column reads as not measured and does not fail
// the report.
std::optional<std::uint64_t> Size(const Json& object, const ReportName& name) {
  const auto it = object.find(std::string(name.key));
  if (it == object.end() || !it->is_number_unsigned()) return std::nullopt;
  return it->get<std::uint64_t>();
}

// A text's exact bytes: its "...Bytes" hex where the report gave one.
std::optional<std::string> Exact(const Json& object, const std::string& key) {
  // Two digits make one byte: "6162" gives "ab". The bound i + 1 keeps the second digit inside the
  // text, so a single digit left at the end is not read.
  if (const auto hex = object.find(key + "Bytes"); hex != object.end() && hex->is_string()) {
    const std::string digits = hex->get<std::string>();
    std::string bytes;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
      unsigned value = 0;
      std::from_chars(digits.data() + i, digits.data() + i + 2, value, 16);
      bytes += static_cast<char>(value);
    }
    return bytes;
  }
  const auto text = object.find(key);
  if (text == object.end() || !text->is_string()) return std::nullopt;
  return text->get<std::string>();
}

}  // namespace

std::optional<std::uint64_t> ColumnSizes::Of(transfer::SizeColumn column) const {
  switch (column) {
    case transfer::SizeColumn::Gzip:
      return gzip;
    case transfer::SizeColumn::Br:
      return br;
    case transfer::SizeColumn::Raw:
      break;
  }
  return raw;
}

// Checks the top level first, then reads the items in file order, and the first problem ends the
// reading. The reasons are worded without a subject ("is not a JSON report"), so whoever shows
// them has to put one in front.
ParsedBaseline ParseBaseline(std::string_view text) {
  ParsedBaseline parsed;
  // With no callback and exceptions turned off, malformed text comes back as a discarded value,
  // which the next check catches.
  const Json json = Json::parse(text, nullptr, false);
  // Clears the report before returning, so a fault in a late item does not hand back the items
  // read before it.
  const auto fail = [&parsed](std::string why) {
    parsed.report = {};
    parsed.error = std::move(why);
    return parsed;
  };
  if (json.is_discarded() || !json.is_object()) return fail("is not a JSON report");
  // The key is looked for first because operator[] on a const JSON object must not be given a key
  // that is absent.
  if (!json.contains("version") || json["version"] != 1) {
    return fail("is not a JSON report of version 1");
  }
  BaselineReport& report = parsed.report;
  // The "pages" key alone decides the kind of report, and with it the list, the name key and the
  // size keys read below.
  report.site = json.contains("pages");
  const char* listKey = report.site ? "pages" : "entries";
  const std::string nameKey(report.site ? names::kPage.key : names::kEntry.key);
  if (!json.contains(listKey) || !json[listKey].is_array())
    return fail("has no " + std::string(listKey));
  if (!report.site && json.contains("why")) return fail("is a --why chain, not a report");
  ColumnSizes& total = report.total;
  for (const Json& item : json[listKey]) {
    if (!item.is_object()) return fail("has an item that is not an object");
    const std::optional<std::string> name = Exact(item, nameKey);
    if (!name) return fail("has an item without its " + std::string(nameKey));
    ColumnSizes sizes;
    // A page's sizes are its totals, an entry's its own.
    sizes.raw = Size(item, report.site ? names::kTotalBytes : names::kSize);
    sizes.gzip = Size(item, report.site ? names::kGzipBytes : names::kGzip);
    sizes.br = Size(item, report.site ? names::kBrBytes : names::kBr);
    if (report.site) {
      // The raw total is set from the first page on, even when that page has no size, while gzip
      // and br stay none until some page has a figure. Pages of 100 and 50 bytes, the first with
      // gzip 40, give raw 150 and gzip 40.
      total.raw = total.raw.value_or(0) + sizes.raw.value_or(0);
      if (sizes.gzip) total.gzip = total.gzip.value_or(0) + *sizes.gzip;
      if (sizes.br) total.br = total.br.value_or(0) + *sizes.br;
    }
    report.items.emplace_back(*name, sizes);
  }
  if (!report.site) {
    // A document's totals are read from the top level and not summed from its entries.
    total.raw = Size(json, names::kTotalBytes);
    total.gzip = Size(json, names::kGzipBytes);
    total.br = Size(json, names::kBrBytes);
  }
  report.count = report.items.size();
  return parsed;
}

// Both sizes become signed before the subtraction, so going from 300 to 297 gives -3. This holds
// for sizes that fit in a signed 64-bit integer.
std::optional<std::int64_t> Change(const std::optional<std::uint64_t>& before,
                                   const std::optional<std::uint64_t>& after) {
  if (!before || !after) return std::nullopt;
  return static_cast<std::int64_t>(*after) - static_cast<std::int64_t>(*before);
}

std::string_view ChangeKey(SizeChange::Kind kind) {
  switch (kind) {
    case SizeChange::Kind::New:
      return "new";
    case SizeChange::Kind::Gone:
      return "gone";
    case SizeChange::Kind::Changed:
      break;
  }
  return "changed";
}

std::string SignedText(std::int64_t change) {
  return (change > 0 ? "+" : "") + std::to_string(change);
}

// Works in two passes: the new items are looked up in the baseline to find new and changed ones,
// then the baseline is walked for names the first pass did not see. The order of the passes is
// what puts the gone items last.
BaselineComparison CompareWithBaseline(
    const BaselineReport& baseline, const std::vector<std::pair<std::string, ColumnSizes>>& items,
    const ColumnSizes& total, std::string file) {
  BaselineComparison comparison;
  comparison.file = std::move(file);
  // Holds pointers into baseline.items, which stays in place for the whole call. When a name
  // occurs twice, emplace keeps the first, and later items of that name are compared with it.
  std::map<std::string, const ColumnSizes*> before;
  for (const auto& [name, sizes] : baseline.items) before.emplace(name, &sizes);
  std::map<std::string, bool> seen;
  for (const auto& [name, sizes] : items) {
    seen[name] = true;
    const auto old = before.find(name);
    if (old == before.end()) {
      comparison.changes.push_back({SizeChange::Kind::New, name, {}, sizes});
      continue;
    }
    const ColumnSizes& was = *old->second;
    // Comparing optionals makes none differ from any size, 0 included, so an entry that was not
    // found before and is found now counts as changed.
    if (was.raw != sizes.raw || was.gzip != sizes.gzip || was.br != sizes.br) {
      comparison.changes.push_back({SizeChange::Kind::Changed, name, was, sizes});
    }
  }
  for (const auto& [name, sizes] : baseline.items) {
    if (!seen.contains(name))
      comparison.changes.push_back({SizeChange::Kind::Gone, name, sizes, {}});
  }
  comparison.totalBefore = baseline.total;
  comparison.totalAfter = total;
  comparison.countBefore = baseline.count;
  comparison.countAfter = items.size();
  return comparison;
}

// The early return keeps the unsigned subtraction from wrapping when the size shrank. Growth equal
// to the limit still passes: at 5% of 1000, 1050 is allowed and 1051 is not. With a percentage and
// a baseline of 0, any growth exceeds the limit.
bool GrowthLimit::Exceeded(std::uint64_t before, std::uint64_t after) const {
  if (after <= before) return false;
  const std::uint64_t growth = after - before;
  if (!percent) return growth > bytes;
  return static_cast<double>(growth) > static_cast<double>(before) * *percent / 100.0;
}

std::string GrowthLimit::Text() const {
  if (!percent) return std::to_string(bytes) + " bytes";
  // std::to_string writes six decimals, so 5 arrives as "5.000000", is cut to "5." and then to
  // "5"; 2.5 stays "2.5". The point stops the cut, which keeps the zeros of 100.
  std::string text = std::to_string(*percent);
  text.erase(text.find_last_not_of('0') + 1);
  if (text.ends_with('.')) text.pop_back();
  return text + "%";
}

std::optional<GrowthLimit> ParseGrowthLimit(std::string_view text) {
  GrowthLimit limit;
  const bool percent = text.ends_with('%');
  if (percent) text.remove_suffix(1);
  // Keeps out signs, exponents, "inf" and "nan", some of which from_chars would accept for a
  // double.
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos) return {};
  if (percent) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Requiring the end of the text rejects "1.2.3", where the number stops at the second point.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
      return {};
    limit.percent = value;
    return limit;
  }
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), limit.bytes);
  // A byte count must be whole: "1.5" stops at the point and is rejected, as is a number too large
  // for 64 bits.
  if (error != std::errc() || end != text.data() + text.size()) return {};
  return limit;
}

}  // namespace pagetally::report
