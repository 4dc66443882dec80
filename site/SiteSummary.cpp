#include "site/SiteSummary.h"

#include <algorithm>
#include <unordered_map>

namespace pagetally::site {

std::vector<const SitePage*> HeaviestFirst(const std::vector<SitePage>& pages) {
  std::vector<const SitePage*> order;
  order.reserve(pages.size());
  for (const SitePage& page : pages) order.push_back(&page);
  std::sort(order.begin(), order.end(), [](const SitePage* a, const SitePage* b) {
    if (a->total != b->total) return a->total > b->total;
    return a->document->shown < b->document->shown;
  });
  return order;
}

std::vector<SharedFile> MostSharedFiles(const std::vector<SitePage>& pages, std::size_t limit) {
  std::unordered_map<std::string, SharedFile> byPath;
  for (const SitePage& page : pages) {
    for (const PulledFile& file : page.pulledIn) {
      SharedFile& shared = byPath[file.hostPath];
      shared.hostPath = file.hostPath;
      shared.length = file.length;
      ++shared.pages;
    }
  }
  std::vector<SharedFile> files;
  for (auto& [path, file] : byPath) {
    if (file.pages > 1) files.push_back(std::move(file));
  }
  std::sort(files.begin(), files.end(), [](const SharedFile& a, const SharedFile& b) {
    if (a.pages != b.pages) return a.pages > b.pages;
    if (a.length != b.length) return a.length > b.length;
    return a.hostPath < b.hostPath;
  });
  if (files.size() > limit) files.resize(limit);
  return files;
}

std::uint64_t PageTotal(const SitePage& page, PageColumn column) {
  switch (column) {
    case PageColumn::Gzip:
      return page.gzipTotal.value_or(page.total);
    case PageColumn::Br:
      return page.brTotal.value_or(page.total);
    case PageColumn::Raw:
      break;
  }
  return page.total;
}

}  // namespace pagetally::site
