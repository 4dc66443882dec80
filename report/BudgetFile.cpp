// SPDX-License-Identifier: MIT
#include "report/BudgetFile.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace pagetally::report {
namespace {

using Json = nlohmann::json;

// Thrown with the reason when the text is no budget file.
struct BudgetError {
  // Names the place where there is one, as in "budget 1.resourceSizes[0] has no 'budget'".
  std::string reason;
};

// Also makes sure the value is an object, which the callers rely on when they look up members
// afterwards. An unknown member is an error, so a misspelt key cannot silently drop a limit.
void OnlyMembers(const Json& object, std::string_view where,
                 std::initializer_list<std::string_view> known) {
  if (!object.is_object()) throw BudgetError{std::string(where) + " is not an object"};
  for (const auto& [key, value] : object.items()) {
    if (std::find(known.begin(), known.end(), key) == known.end()) {
      throw BudgetError{std::string(where) + " has the unknown member '" + key + "'"};
    }
  }
}

// Scales by the unit and rounds down to a whole number: 1.5 with a unit of 1024 gives 1536, and
// 0.3 gives 307.
std::uint64_t Limit(const Json& item, std::string_view where, double unit) {
  const auto budget = item.find("budget");
  if (budget == item.end()) throw BudgetError{std::string(where) + " has no 'budget'"};
  // The type is tested first because get<double> throws the library's own exception on a
  // non-number, and ParseBudgetFile catches BudgetError alone.
  if (!budget->is_number() || budget->get<double>() < 0 || !std::isfinite(budget->get<double>())) {
    throw BudgetError{std::string(where) + ": 'budget' must be a number of 0 or more"};
  }
  return static_cast<std::uint64_t>(std::floor(budget->get<double>() * unit));
}

std::vector<ResourceLimit> Limits(const Json& list, const std::string& where, double unit) {
  if (!list.is_array()) throw BudgetError{where + " is not an array"};
  std::vector<ResourceLimit> limits;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string item = where + "[" + std::to_string(i) + "]";
    OnlyMembers(list[i], item, {"resourceType", "budget"});
    const auto type = list[i].find("resourceType");
    if (type == list[i].end() || !type->is_string()) {
      throw BudgetError{item + " has no 'resourceType'"};
    }
    const std::string name = type->get<std::string>();
    if (std::find(std::begin(kBudgetResourceTypes), std::end(kBudgetResourceTypes), name) ==
        std::end(kBudgetResourceTypes)) {
      throw BudgetError{item + ": unknown resource type '" + name +
                        "'; the types are document, font, image, media, other, script, "
                        "stylesheet, third-party and total"};
    }
    // A repeated type would leave two limits for one measure. Sizes and counts are read by
    // separate calls, so the same type may stand once in each.
    for (const ResourceLimit& earlier : limits) {
      if (earlier.type == name) throw BudgetError{where + " names '" + name + "' twice"};
    }
    limits.push_back({name, Limit(list[i], item, unit)});
  }
  return limits;
}

void CheckPath(const std::string& path, const std::string& where) {
  const bool valid = path.starts_with('/') && std::count(path.begin(), path.end(), '*') <= 1 &&
                     std::count(path.begin(), path.end(), '$') <= 1 &&
                     (path.find('$') == std::string::npos || path.ends_with('$'));
  if (!valid) {
    throw BudgetError{where + ": the path '" + path +
                      "' must start with '/', with at most one '*' and a '$' only at its end"};
  }
}

// Timings are checked for form but not kept; ReadBudget records just that there were some.
void CheckTimings(const Json& timings, const std::string& where) {
  if (!timings.is_array()) throw BudgetError{where + " is not an array"};
  for (std::size_t i = 0; i < timings.size(); ++i) {
    const std::string item = where + "[" + std::to_string(i) + "]";
    OnlyMembers(timings[i], item, {"metric", "budget"});
    if (!timings[i].contains("metric") || !timings[i]["metric"].is_string()) {
      throw BudgetError{item + " has no 'metric'"};
    }
    // Called for its checks; the number is dropped.
    Limit(timings[i], item, 1);
  }
}

// Members may be absent: without sizes or counts those lists stay empty, and without a path the
// budget applies to every page.
PathBudget ReadBudget(const Json& budget, const std::string& where, bool& hasTimings) {
  OnlyMembers(budget, where, {"path", "resourceSizes", "resourceCounts", "timings", "options"});
  PathBudget read;
  if (const auto path = budget.find("path"); path != budget.end()) {
    if (!path->is_string()) throw BudgetError{where + ": 'path' must be a string"};
    read.path = path->get<std::string>();
    CheckPath(*read.path, where);
  }
  if (const auto sizes = budget.find("resourceSizes"); sizes != budget.end()) {
    read.sizes = Limits(*sizes, where + ".resourceSizes", 1024);  // kilobytes
  }
  if (const auto counts = budget.find("resourceCounts"); counts != budget.end()) {
    read.counts = Limits(*counts, where + ".resourceCounts", 1);
  }
  if (const auto timings = budget.find("timings"); timings != budget.end()) {
    CheckTimings(*timings, where + ".timings");
    // Or-ing keeps the flag set once any budget has timings, whatever later budgets hold. An empty
    // array does not set it.
    hasTimings |= !timings->empty();
  }
  if (const auto options = budget.find("options"); options != budget.end()) {
    OnlyMembers(*options, where + ".options", {"firstPartyHostnames"});
  }
  return read;
}

}  // namespace

// The first fault ends the reading and becomes the error text; faults further on are not reported.
ParsedBudgetFile ParseBudgetFile(std::string_view text) {
  ParsedBudgetFile parsed;
  const Json json = Json::parse(text, nullptr, false);
  if (json.is_discarded()) {
    parsed.error = "is not JSON";
    return parsed;
  }
  try {
    if (!json.is_array()) throw BudgetError{"is not an array of budgets"};
    for (std::size_t i = 0; i < json.size(); ++i) {
      // Budgets are numbered from 1 in messages, while the items inside their lists are numbered
      // from 0.
      parsed.file.budgets.push_back(
          ReadBudget(json[i], "budget " + std::to_string(i + 1), parsed.file.hasTimings));
    }
  } catch (const BudgetError& error) {
    // Drops the budgets read before the fault along with the timings flag, so a file with an error
    // yields no limits.
    parsed.file = {};
    parsed.error = error.reason;
  }
  return parsed;
}

// Without '$' the pattern may end before the path does: "/news" matches "/news/a.html", while
// "/news$" matches "/news" alone. A '*' stands for any run of characters, including none and
// including '/'.
bool BudgetPathMatches(std::string_view pattern, std::string_view pagePath) {
  const bool anchored = pattern.ends_with('$');
  if (anchored) pattern.remove_suffix(1);
  const std::size_t star = pattern.find('*');
  if (star == std::string_view::npos) {
    return anchored ? pagePath == pattern : pagePath.starts_with(pattern);
  }
  const std::string_view before = pattern.substr(0, star);
  const std::string_view after = pattern.substr(star + 1);
  if (!pagePath.starts_with(before)) return false;
  const std::string_view rest = pagePath.substr(before.size());
  return anchored ? rest.ends_with(after) : rest.find(after) != std::string_view::npos;
}

// Walks backwards, so the last matching budget wins, and one without a path hides all those before
// it. The pointer leads into file.budgets and holds as long as that vector is left unchanged.
const PathBudget* BudgetFor(const BudgetFile& file, std::string_view pagePath) {
  for (auto it = file.budgets.rbegin(); it != file.budgets.rend(); ++it) {
    if (!it->path || BudgetPathMatches(*it->path, pagePath)) return &*it;
  }
  return nullptr;
}

}  // namespace pagetally::report
