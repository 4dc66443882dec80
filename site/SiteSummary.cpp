// SPDX-License-Identifier: MIT
#include "site/SiteSummary.h"

#include <algorithm>
#include <limits>

namespace pagetally::site {

namespace {

// How many items ahead a loop over a site's pages asks memory for what they point to: the
// pages' blocks were made by many workers and lie all over the heap.
constexpr std::size_t kLookAhead = 16;

}  // namespace

std::vector<const SitePage*> HeaviestFirst(const std::vector<SitePage>& pages) {
  // The totals are sorted beside the pages' places, which keeps the sort within a small
  // block of memory; a site's pages come in path order, which then breaks ties by place.
  struct Weight {
    std::uint64_t total;
    std::uint32_t place;
  };
  std::vector<Weight> weights(pages.size());
  for (std::size_t i = 0; i < pages.size(); ++i) {
    weights[i] = {pages[i].total, static_cast<std::uint32_t>(i)};
  }
  bool inPathOrder = pages.size() < std::numeric_limits<std::uint32_t>::max();
  for (std::size_t i = 1; i < pages.size() && inPathOrder; ++i) {
    if (i + kLookAhead < pages.size()) __builtin_prefetch(pages[i + kLookAhead].document);
    inPathOrder = !(pages[i].document->shown < pages[i - 1].document->shown);
  }
  const auto byShown = [&](const Weight& a, const Weight& b) {
    if (a.total != b.total) return a.total > b.total;
    return pages[a.place].document->shown < pages[b.place].document->shown;
  };
  const auto byPlace = [](const Weight& a, const Weight& b) {
    if (a.total != b.total) return a.total > b.total;
    return a.place < b.place;
  };
  if (inPathOrder) {
    std::sort(weights.begin(), weights.end(), byPlace);
  } else {
    std::sort(weights.begin(), weights.end(), byShown);
  }
  std::vector<const SitePage*> order;
  order.reserve(pages.size());
  for (const Weight& weight : weights) order.push_back(&pages[weight.place]);
  return order;
}

std::vector<SharedFile> MostSharedFiles(const SiteScanResult& site, std::size_t limit) {
  // The site's scan counts the pages as it settles them, on its workers.
  const bool countedByScan = site.pagesOf.size() == site.files.size();
  std::vector<std::uint32_t> counted;
  if (!countedByScan) {
    counted.assign(site.files.size(), 0);
    const std::vector<SitePage>& pages = site.pages;
    for (std::size_t i = 0; i < pages.size(); ++i) {
      if (i + kLookAhead < pages.size()) __builtin_prefetch(pages[i + kLookAhead].pulledIn.data());
      for (const std::uint32_t place : pages[i].pulledIn) ++counted[place];
    }
  }
  const std::vector<std::uint32_t>& pagesOf = countedByScan ? site.pagesOf : counted;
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
