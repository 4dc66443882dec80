// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "site/SiteScan.h"

namespace pagetally::site {

// The pages heaviest first; pages of equal weight by their shown path.
std::vector<const SitePage*> HeaviestFirst(const std::vector<SitePage>& pages);

// A file and the number of pages that pull it in.
struct SharedFile {
  std::string hostPath;
  std::uint64_t length = 0;
  std::size_t pages = 0;
};

// The files pulled in by the most pages, at most `limit` of them: most pages first, then
// the larger file, then by path. Files that only one page pulls in are shared by none
// and left out.
std::vector<SharedFile> MostSharedFiles(const SiteScanResult& site, std::size_t limit);

// The page's total in `column`; its bytes as they are where that column was not measured.
std::uint64_t PageTotal(const SitePage& page, transfer::SizeColumn column);

}  // namespace pagetally::site
