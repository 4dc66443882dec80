// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "scan/EntryRecord.h"
#include "site/SiteScan.h"
#include "site/SiteTransfers.h"

namespace pagetally::site {

// Every file that the pages of a site pull in, one place each by host path, shared by the
// workers. Every page asks for its own file and each worker for each shared file once, so
// the table is split by the path's hash into parts of their own lock: fifteen workers
// asking at once then seldom meet on one.
//
// While the workers run, a place names its part and its rank there; once they are done,
// Settle gives every file its place in one dense list (the parts one after another), and
// FinalPlace turns a place of the run into that one.
class PulledFileTable {
 public:
  // With `keepDrivePaths`, a new file's drive path is kept too, for measuring it later.
  explicit PulledFileTable(bool keepDrivePaths) : keepDrivePaths_(keepDrivePaths) {}
  PulledFileTable(const PulledFileTable&) = delete;
  PulledFileTable& operator=(const PulledFileTable&) = delete;

  // The file's place of the run; `added` tells whether this call gave it one. A file that
  // is most likely new (a page's own) is not looked for under the shared lock first.
  std::uint32_t PlaceOf(const scan::EntryRecord& record, bool* added, bool likelyNew = false);
  // Keeps a file's first bytes, by its place of the run.
  void SetHead(std::uint32_t place, std::string head);

  // What the table holds once the workers are done, by final place.
  struct Settled {
    std::vector<PulledFile> files;
    std::vector<FileFacts> facts;          // with `facts` asked of Settle
    std::vector<FileToMeasure> toMeasure;  // with `keepDrivePaths`
  };
  static constexpr std::uint32_t kParts = 64;
  // Once the workers are done: gives each file its final place, and room for them all.
  Settled Settle(bool facts);
  // Moves the files of one part (in [0, kParts)) into their final places and, with
  // `letIndexGo`, lets the part's index go (else it stays, for a table left to the process's
  // exit); different parts may be moved at once on different threads.
  void MovePart(std::uint32_t part, Settled& into, bool letIndexGo = true);
  std::uint32_t FinalPlace(std::uint32_t place) const {
    return offsets_[place % kParts] + place / kParts;
  }

 private:
  struct alignas(64) Part {
    std::shared_mutex lock;
    std::unordered_map<std::string, std::uint32_t> ranks;
    std::vector<PulledFile> files;
    std::vector<std::string> heads;
    std::vector<FileToMeasure> toMeasure;
  };

  const bool keepDrivePaths_;
  std::array<Part, kParts> parts_;
  std::array<std::uint32_t, kParts> offsets_{};
};

}  // namespace pagetally::site
