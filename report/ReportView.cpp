// SPDX-License-Identifier: MIT
#include "report/ReportView.h"

#include <algorithm>
#include <set>
#include <string>

namespace pagetally::report {

Shown ShownEntries(const DocumentReport& model) {
  Shown shown;
  shown.of = model.entries.size();
  shown.cut = model.view.any();
  std::set<int> failing;
  for (const Verdict& verdict : model.verdicts) {
    for (const CheckFailure& failure : verdict.failures) failing.insert(failure.index);
  }
  for (const ReportEntry& entry : model.entries) {
    if (!model.view.onlyFailures || failing.contains(entry.index)) shown.entries.push_back(&entry);
  }
  if (model.view.top) {
    std::stable_sort(shown.entries.begin(), shown.entries.end(),
                     [&model](const ReportEntry* a, const ReportEntry* b) {
                       return model.ColumnSize(*a) > model.ColumnSize(*b);
                     });
    if (shown.entries.size() > *model.view.top) shown.entries.resize(*model.view.top);
  }
  return shown;
}

Shown ShownPages(const SiteReport& model) {
  Shown shown;
  shown.of = model.pages.size();
  shown.cut = model.view.any();
  std::set<std::string> failing;
  for (const Verdict& verdict : model.verdicts) {
    for (const CheckFailure& failure : verdict.failures) failing.insert(failure.page);
  }
  for (const site::SitePage& page : model.pages) {
    if (!model.view.onlyFailures || failing.contains(page.document->shown)) {
      shown.pages.push_back(&page);
    }
  }
  if (model.view.top) {
    // The pages stand heaviest first by their total; the budget may check another column.
    std::stable_sort(shown.pages.begin(), shown.pages.end(),
                     [&model](const site::SitePage* a, const site::SitePage* b) {
                       return site::PageTotal(*a, model.column) > site::PageTotal(*b, model.column);
                     });
    if (shown.pages.size() > *model.view.top) shown.pages.resize(*model.view.top);
  }
  return shown;
}

const ReportEntry* EntryOfIndex(const DocumentReport& model, int index) {
  const auto at = static_cast<std::size_t>(index - 1);
  if (index > 0 && at < model.entries.size() && model.entries[at].index == index) {
    return &model.entries[at];
  }
  const auto found = std::find_if(model.entries.begin(), model.entries.end(),
                                  [index](const ReportEntry& e) { return e.index == index; });
  return found == model.entries.end() ? nullptr : &*found;
}

std::vector<std::string_view> FailedCheckKeys(const DocumentReport& model) {
  std::vector<std::string_view> keys;
  for (const Verdict& verdict : model.verdicts) {
    const std::string_view key = CheckKey(verdict.kind);
    if (verdict.failed && std::find(keys.begin(), keys.end(), key) == keys.end()) {
      keys.push_back(key);
    }
  }
  return keys;
}

std::vector<std::string_view> FailedCheckKeys(const SiteReport& model) {
  // A failed absent check stands before a failed budget, whether --budget's or a budget
  // file's, as the site report has always listed them.
  std::vector<std::string_view> keys;
  for (const CheckKind kind : {CheckKind::Absent, CheckKind::Budget, CheckKind::Growth}) {
    if (std::any_of(model.verdicts.begin(), model.verdicts.end(),
                    [kind](const Verdict& v) { return v.kind == kind && v.failed; })) {
      keys.push_back(CheckKey(kind));
    }
  }
  if (model.SkippedFails()) keys.push_back("skipped");
  return keys;
}

}  // namespace pagetally::report
