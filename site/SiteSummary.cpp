// SPDX-License-Identifier: MIT
#include "site/SiteSummary.h"

#include <algorithm>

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

std::vector<SharedFile> MostSharedFiles(const SiteScanResult& site, std::size_t limit) {
  std::vector<std::size_t> pagesOf(site.files.size(), 0);
  for (const SitePage& page : site.pages) {
    for (const std::uint32_t place : page.pulledIn) ++pagesOf[place];
  }
  std::vector<SharedFile> files;
  for (std::size_t place = 0; place < site.files.size(); ++place) {
    if (pagesOf[place] < 2) continue;
    const PulledFile& file = site.files[place];
    files.push_back(SharedFile{file.hostPath, file.length, pagesOf[place]});
  }
  std::sort(files.begin(), files.end(), [](const SharedFile& a, const SharedFile& b) {
    if (a.pages != b.pages) return a.pages > b.pages;
    if (a.length != b.length) return a.length > b.length;
    return a.hostPath < b.hostPath;
  });
  if (files.size() > limit) files.resize(limit);
  return files;
}

std::uint64_t PageTotal(const SitePage& page, transfer::SizeColumn column) {
  switch (column) {
    case transfer::SizeColumn::Gzip:
      return page.gzipTotal.value_or(page.total);
    case transfer::SizeColumn::Br:
      return page.brTotal.value_or(page.total);
    case transfer::SizeColumn::Raw:
      break;
  }
  return page.total;
}

}  // namespace pagetally::site
