// SPDX-License-Identifier: MIT
#include "platform/fs/FolderIndex.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

#include "platform/fs/HostDirectory.h"
#include "platform/fs/NameFolding.h"
#include "platform/fs/Wildcard.h"

namespace pagetally::fs {

namespace {

// Reads a host directory into parallel vectors of names and flags, then threads the names that
// share a compare key into chains: byKey_ holds the first position and next_ the following ones,
// up to kEnd. Both kinds of lookup walk these chains. The cache builds an index on the first
// request for a folder and adds to a running byte estimate with each new entry.
constexpr std::uint32_t kEnd = std::numeric_limits<std::uint32_t>::max();

}  // namespace

FsResult<FolderIndex> FolderIndex::Read(const std::string& hostDirectory) {
  FsResult<DirectoryNames> read = ReadDirectoryNames(hostDirectory);
  if (!read) return read.error;
  FolderIndex index;
  index.names_ = std::move(read.value.names);
  index.regular_ = std::move(read.value.regular);
  // Positions are kept in 32 bits with kEnd reserved as the end mark, so a directory with too many
  // names is refused before a position could be mistaken for it.
  if (index.names_.size() >= kEnd) return FsError::IoError;
  index.next_.assign(index.names_.size(), kEnd);
  index.byKey_.reserve(index.names_.size());
  for (std::uint32_t i = 0; i < index.names_.size(); ++i) {
    auto [slot, inserted] = index.byKey_.try_emplace(CompareKey(index.names_[i]), i);
    if (inserted) continue;
    // Case twins are rare: keep their chain in byte order.
    std::uint32_t* link = &slot->second;
    while (*link != kEnd && index.names_[*link] < index.names_[i]) link = &index.next_[*link];
    // Since link points at the slot or next_ element to change, a new head and an insertion
    // mid-chain need the same two writes. Reading readme, README, Readme gives the chains 0, then
    // 1-0, then 1-2-0.
    index.next_[i] = *link;
    *link = i;
  }
  return index;
}

std::size_t FolderIndex::ApproximateBytes() const {
  std::size_t bytes = 0;
  // Each name is held twice, as read and as compared, with a hashed slot and its links.
  for (const std::string& name : names_) bytes += 2 * (name.size() + 32) + 40;
  return bytes;
}

std::vector<std::string_view> FolderIndex::Matches(std::string_view name) const {
  std::vector<std::string_view> found;
  const auto slot = byKey_.find(CompareKey(name));
  if (slot == byKey_.end()) return found;
  for (std::uint32_t i = slot->second; i != kEnd; i = next_[i]) {
    if (names_[i] == name) {
      // The chain is already in byte order, so only the exact spelling has to move. The views
      // point into names_ and must not outlive the index.
      found.insert(found.begin(), names_[i]);
    } else {
      found.emplace_back(names_[i]);
    }
  }
  return found;
}

std::vector<FolderIndex::Listed> FolderIndex::Matches(const Pattern& pattern) const {
  std::vector<Listed> found;
  for (const auto& [key, first] : byKey_) {
    if (!pattern.MatchesKey(key)) continue;
    for (std::uint32_t i = first; i != kEnd; i = next_[i]) {
      found.push_back(Listed{names_[i], regular_[i]});
    }
  }
  return found;
}

void FolderIndexCache::NoteShownFile(std::string hostPath, std::optional<StatedFile> stated) {
  const std::size_t key = hostPath.size();
  const auto [slot, added] = files_.try_emplace(std::move(hostPath));
  if (added) bytes_ += EntryBytes(key);
  KnownFile& known = slot->second;
  known.shown = true;
  // A call without a stat leaves one noted earlier in place.
  if (stated) known.stated = stated;
}

FsResult<const FolderIndex*> FolderIndexCache::Get(const std::string& hostDirectory) {
  auto slot = folders_.find(hostDirectory);
  if (slot == folders_.end()) {
    FsResult<FolderIndex> read = FolderIndex::Read(hostDirectory);
    // A failed read is not stored, so the next call for this folder tries again.
    if (!read) return read.error;
    // Measured here because the next statement moves the index out of read.value.
    bytes_ += EntryBytes(hostDirectory.size()) + read.value.ApproximateBytes();
    // Held through a unique_ptr, the index keeps its address when folders_ rehashes or moves its
    // nodes' links, so pointers already handed out stay good.
    slot =
        folders_.emplace(hostDirectory, std::make_unique<FolderIndex>(std::move(read.value))).first;
  }
  return static_cast<const FolderIndex*>(slot->second.get());
}

}  // namespace pagetally::fs
