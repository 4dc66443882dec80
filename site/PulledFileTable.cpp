// SPDX-License-Identifier: MIT
#include "site/PulledFileTable.h"

#include <functional>
#include <utility>

namespace pagetally::site {

std::uint32_t PulledFileTable::PlaceOf(const scan::EntryRecord& record, bool* added) {
  // The part comes from the hash's high bits; the part's own table takes its buckets from
  // the whole hash, so the files of one part still spread over its buckets.
  const std::size_t hash = std::hash<std::string>{}(record.hostPath);
  const auto part = static_cast<std::uint32_t>((hash >> 32 ^ hash >> 16) % kParts);
  Part& in = parts_[part];
  const std::lock_guard<std::mutex> hold(in.lock);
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
  const std::lock_guard<std::mutex> hold(in.lock);
  if (rank >= in.heads.size()) in.heads.resize(rank + 1);
  in.heads[rank] = std::move(head);
}

std::vector<PulledFile> PulledFileTable::Settle() {
  std::size_t total = 0;
  for (std::uint32_t part = 0; part < kParts; ++part) {
    offsets_[part] = static_cast<std::uint32_t>(total);
    total += parts_[part].files.size();
  }
  total_ = total;
  std::vector<PulledFile> files;
  files.reserve(total);
  for (Part& part : parts_) {
    for (PulledFile& file : part.files) files.push_back(std::move(file));
    part.files = {};
    part.ranks = {};
  }
  return files;
}

std::vector<FileFacts> PulledFileTable::TakeFacts() {
  std::vector<FileFacts> facts(total_);
  for (std::uint32_t part = 0; part < kParts; ++part) {
    std::vector<std::string>& heads = parts_[part].heads;
    for (std::size_t rank = 0; rank < heads.size(); ++rank) {
      facts[offsets_[part] + rank].head = std::move(heads[rank]);
    }
    heads = {};
  }
  return facts;
}

std::vector<FileToMeasure> PulledFileTable::TakeToMeasure() {
  std::vector<FileToMeasure> files;
  for (Part& part : parts_) {
    for (FileToMeasure& file : part.toMeasure) files.push_back(std::move(file));
    part.toMeasure = {};
  }
  return files;
}

}  // namespace pagetally::site
