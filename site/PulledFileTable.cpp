// SPDX-License-Identifier: MIT
#include "site/PulledFileTable.h"

#include <functional>
#include <mutex>
#include <utility>

namespace pagetally::site {

// A place packs rank and part into one number: rank 3 in part 5 gives 3 * 64 + 5 = 197, and 197 %
// 64 and 197 / 64 give them back.
std::uint32_t PulledFileTable::PlaceOf(const scan::EntryRecord& record, bool* added,
                                       bool likelyNew) {
  // The part comes from the hash's high bits; the part's own table takes its buckets from
  // the whole hash, so the files of one part still spread over its buckets.
  const std::size_t hash = std::hash<std::string>{}(record.hostPath);
  const auto part = static_cast<std::uint32_t>((hash >> 32 ^ hash >> 16) % kParts);
  Part& in = parts_[part];
  if (!likelyNew) {
    // Most asks are a worker's first look at a file that another worker added.
    const std::shared_lock<std::shared_mutex> look(in.lock);
    if (const auto known = in.ranks.find(record.hostPath); known != in.ranks.end()) {
      *added = false;
      return known->second * kParts + part;
    }
  }
  const std::lock_guard<std::shared_mutex> hold(in.lock);
  // Another worker may have added the file after the shared lock was released, so the insertion
  // decides again under the exclusive one. The new rank is the file's index in `files`.
  const auto [slot, isNew] =
      in.ranks.try_emplace(record.hostPath, static_cast<std::uint32_t>(in.files.size()));
  if (isNew) {
    in.files.push_back(PulledFile{record.hostPath, record.length});
    if (keepDrivePaths_) in.toMeasure.push_back({record.drivePath, record.length});
  }
  *added = isNew;
  return slot->second * kParts + part;
}

void PulledFileTable::SetHead(std::uint32_t place, std::string head) {
  Part& in = parts_[place % kParts];
  const std::uint32_t rank = place / kParts;
  const std::lock_guard<std::shared_mutex> hold(in.lock);
  // Heads come in any order and not for every file, so this list may be shorter than `files`, with
  // empty strings in its gaps.
  if (rank >= in.heads.size()) in.heads.resize(rank + 1);
  in.heads[rank] = std::move(head);
}

// Each offset is the number of files in the parts before it: parts of 3, 0 and 2 files start at 0,
// 3 and 3. No lock is taken, so PlaceOf must have finished, and MovePart needs these offsets and
// the sized lists.
PulledFileTable::Settled PulledFileTable::Settle(bool facts) {
  std::size_t total = 0;
  for (std::uint32_t part = 0; part < kParts; ++part) {
    offsets_[part] = static_cast<std::uint32_t>(total);
    total += parts_[part].files.size();
  }
  Settled settled;
  settled.files.resize(total);
  if (facts) settled.facts.resize(total);
  if (keepDrivePaths_) settled.toMeasure.resize(total);
  return settled;
}

// Each part writes only its own range of the lists, which is why threads moving different parts
// need no lock.
void PulledFileTable::MovePart(std::uint32_t part, Settled& into, bool letIndexGo) {
  Part& from = parts_[part];
  const std::size_t first = offsets_[part];
  for (std::size_t rank = 0; rank < from.files.size(); ++rank) {
    into.files[first + rank] = std::move(from.files[rank]);
  }
  if (!into.facts.empty()) {
    for (std::size_t rank = 0; rank < from.heads.size(); ++rank) {
      into.facts[first + rank].head = std::move(from.heads[rank]);
    }
  }
  if (!into.toMeasure.empty()) {
    for (std::size_t rank = 0; rank < from.toMeasure.size(); ++rank) {
      into.toMeasure[first + rank] = std::move(from.toMeasure[rank]);
    }
  }
  // The offsets stay either way, so FinalPlace still works afterwards.
  if (!letIndexGo) return;
  from.files = {};
  from.heads = {};
  from.toMeasure = {};
  from.ranks = {};
}

}  // namespace pagetally::site
