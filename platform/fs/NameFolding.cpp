#include "platform/fs/NameFolding.h"

#include <unicode/ucasemap.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

namespace pagetally::fs {

namespace {

struct CaseMapCloser {
  void operator()(UCaseMap* map) const { ucasemap_close(map); }
};

// One case map per thread: opening one costs more than folding a short name.
UCaseMap* CaseMap() {
  thread_local std::unique_ptr<UCaseMap, CaseMapCloser> map = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCaseMap, CaseMapCloser> opened(
        ucasemap_open(nullptr, U_FOLD_CASE_DEFAULT, &status));
    if (U_FAILURE(status)) opened.reset();
    return opened;
  }();
  return map.get();
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  if (static_cast<std::size_t>(length) != text.size()) return false;
  std::int32_t i = 0;
  while (i < length) {
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    if (c < 0) return false;
  }
  return true;
}

std::string FoldName(std::string_view name) {
  if (name.empty() || !IsValidUtf8(name)) return std::string(name);
  UCaseMap* map = CaseMap();
  if (map == nullptr) return std::string(name);
  const auto length = static_cast<std::int32_t>(name.size());
  // Folding rarely grows a name; one retry covers the cases where it does (ß -> ss).
  std::string folded(name.size() + 8, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t written = ucasemap_utf8FoldCase(
        map, folded.data(), static_cast<std::int32_t>(folded.size()), name.data(), length, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      folded.assign(static_cast<std::size_t>(written), '\0');
      continue;
    }
    if (U_FAILURE(status)) return std::string(name);
    folded.resize(static_cast<std::size_t>(written));
    return folded;
  }
  return std::string(name);
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a == b) return true;
  return FoldName(a) == FoldName(b);
}

bool NameLessIgnoringCase(std::string_view a, std::string_view b) {
  const std::string foldedA = FoldName(a);
  const std::string foldedB = FoldName(b);
  if (foldedA != foldedB) return foldedA < foldedB;
  return a < b;
}

void SortIgnoringCase(std::vector<std::string>& names) {
  std::vector<std::pair<std::string, std::string>> keyed;
  keyed.reserve(names.size());
  for (std::string& name : names) keyed.emplace_back(FoldName(name), std::move(name));
  std::sort(keyed.begin(), keyed.end());
  names.clear();
  for (auto& [key, name] : keyed) names.push_back(std::move(name));
}

}  // namespace pagetally::fs
