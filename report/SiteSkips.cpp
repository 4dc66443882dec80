// SPDX-License-Identifier: MIT
#include "report/SiteSkips.h"

#include <algorithm>

#include "scan/LanguageTable.h"

namespace pagetally::report {
namespace {

struct SkipWords {
  std::string_view unreadable;  // this, the file system's reason
  std::string_view outsideSite;
  std::string_view pseudo;
  std::string_view loop;
  std::string_view unreachable;  // this, the host's reason
};

constexpr scan::LanguageTable<SkipWords> kSkipWords{
    .english = {"cannot be read: ", "a link to a folder outside the site, not followed",
                "a view of the kernel (pseudo file system), not read",
                "a link back to a folder above it (a loop), not followed", "cannot be reached: "},
    .russian = {"не читается: ", "ссылка на папку вне сайта, не пройдена",
                "представление ядра (псевдофайловая система), не читается",
                "ссылка назад на папку выше (петля), не пройдена", "недоступен: "},
};

SiteSkipped FromPath(const site::SkippedPath& path, const SkipWords& words) {
  const std::string cause =
      path.hostReason.empty() ? std::string(fs::Describe(path.error)) : path.hostReason;
  switch (path.reason) {
    case site::SkipReason::Unreadable:
      return {path.shown, "unreadable", std::string(words.unreadable) + cause};
    case site::SkipReason::OutsideSite:
      return {path.shown, "outside-site", std::string(words.outsideSite)};
    case site::SkipReason::PseudoFileSystem:
      return {path.shown, "pseudo-file-system", std::string(words.pseudo)};
    case site::SkipReason::LinkLoop:
      return {path.shown, "link-loop", std::string(words.loop)};
    case site::SkipReason::Unreachable:
      break;
  }
  return {path.shown, "unreachable", std::string(words.unreachable) + cause};
}

}  // namespace

std::vector<SiteSkipped> SkippedOfSite(const std::vector<site::SkippedPath>& paths,
                                       const std::vector<site::SkippedPage>& pages,
                                       std::string_view lang) {
  const SkipWords& words = kSkipWords.Of(lang);
  std::vector<SiteSkipped> skipped;
  for (const site::SkippedPath& path : paths) skipped.push_back(FromPath(path, words));
  for (const site::SkippedPage& page : pages) {
    skipped.push_back({page.document->shown, "unreadable",
                       std::string(words.unreadable) + std::string(fs::Describe(page.error))});
  }
  std::stable_sort(skipped.begin(), skipped.end(),
                   [](const SiteSkipped& a, const SiteSkipped& b) { return a.shown < b.shown; });
  return skipped;
}

}  // namespace pagetally::report
