// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "site/SiteDocuments.h"
#include "transfer/TransferSizes.h"

namespace pagetally::site {

// A distinct file of a site whose transfer sizes are wanted: where it is, spelt as on
// disk, and the length that the pages' scans counted for it.
struct FileToMeasure {
  std::string drivePath;
  std::uint64_t length = 0;
};

// What one file costs to send. When it could not be read, each asked column holds its
// length, as if it were sent as it is.
struct MeasuredFile {
  bool readable = false;
  transfer::TransferSizes sizes;
};

// A file at least this long whose both encodings are asked for is measured as two tasks,
// one per encoding, so that its Brotli measurement alone, the longest task of most
// sites, sets how long the run takes.
inline constexpr std::uint64_t kSplitEncodingsLength = std::uint64_t{256} << 10;

// Measures each of `files` once in `encodings` on `workers` threads, each with a file
// system of its own from `makeFileSystem`. The costliest tasks (by length and encoder)
// go first, so that no long one is left to run alone at the end while the other workers
// sit idle. The encoders' memory is held in `budget`. The answers are in the order of
// `files`.
std::vector<MeasuredFile> MeasureSiteFiles(const std::vector<FileToMeasure>& files,
                                           transfer::Encodings encodings, unsigned workers,
                                           const FileSystemFactory& makeFileSystem,
                                           scan::MemoryBudget& budget);

}  // namespace pagetally::site
