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
  std::vector<std::uint32_t> pagesOf(site.files.size(), 0);
  for (const SitePage& page : site.pages) {
    for (const std::uint32_t place : page.pulledIn) ++pagesOf[place];
  }
  // The files are ordered by place first and only the listed ones are copied: a site may
  // share thousands of files and list a few of them.
  std::vector<std::uint32_t> shared;
  for (std::uint32_t place = 0; place < pagesOf.size(); ++place) {
    if (pagesOf[place] >= 2) shared.push_back(place);
  }
  const auto before = [&](std::uint32_t a, std::uint32_t b) {
    if (pagesOf[a] != pagesOf[b]) return pagesOf[a] > pagesOf[b];
    const PulledFile& fileA = site.files[a];
    const PulledFile& fileB = site.files[b];
    if (fileA.length != fileB.length) return fileA.length > fileB.length;
    return fileA.hostPath < fileB.hostPath;
  };
  const std::size_t listed = std::min(limit, shared.size());
  std::partial_sort(shared.begin(), shared.begin() + static_cast<std::ptrdiff_t>(listed),
                    shared.end(), before);
  std::vector<SharedFile> files;
  files.reserve(listed);
  for (std::size_t i = 0; i < listed; ++i) {
    const PulledFile& file = site.files[shared[i]];
    files.push_back(SharedFile{file.hostPath, file.length, pagesOf[shared[i]]});
  }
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
