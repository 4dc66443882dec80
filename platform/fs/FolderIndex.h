// SPDX-License-Identifier: MIT
#pragma once

// One host directory read once and indexed by compared name (NameFolding.h), so that
// finding the names on disk that a name denotes is a map lookup however big the folder.
// An index is a snapshot: it lives for one lookup session (FolderIndexCache): a scan, a
// listing, or the pages of one site worker up to a bound, so a file that appears later is
// seen by the next one.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/fs/FsError.h"
#include "platform/fs/HostDirectory.h"
#include "platform/fs/PseudoFileSystem.h"
#include "platform/fs/StatedFile.h"
#include "platform/fs/TextHash.h"

namespace pagetally::fs {

class Pattern;

class FolderIndex {
 public:
  // Every entry of `hostDirectory` except "." and "..".
  static FsResult<FolderIndex> Read(const std::string& hostDirectory);

  // The names on disk that compare equal to `name`: the exact spelling first when it is
  // there, then the others in byte order.
  std::vector<std::string_view> Matches(std::string_view name) const;

  struct Listed {
    std::string_view name;
    bool regularFile;  // known from the directory itself to be a regular file (no link)
  };
  // The names on disk that `pattern` selects, in no particular order.
  std::vector<Listed> Matches(const Pattern& pattern) const;

  std::size_t size() const { return names_.size(); }
  // About what the index holds, in bytes.
  std::size_t ApproximateBytes() const;
  // Every name as read, with whether the directory said it is a regular file.
  DirectoryNames Entries() const { return {names_, regular_}; }

 private:
  std::vector<std::string> names_;
  std::vector<bool> regular_;  // per name: the directory says regular file
  // Compared form -> the first of its names (in byte order); next_ links the others.
  std::unordered_map<std::string, std::uint32_t> byKey_;
  std::vector<std::uint32_t> next_;
};

// The folder indexes of one scan or one call, by host directory, and the files that were
// found shown (FileSystem.h: what the search finds) meanwhile, so that the search, the
// opening and the measuring of one name look at it once.
class FolderIndexCache {
 public:
  // The index of `hostDirectory`, read on first use. The reference stays valid as long
  // as the cache does.
  FsResult<const FolderIndex*> Get(const std::string& hostDirectory);
  // The index of `hostDirectory` when it has been read already; none otherwise.
  const FolderIndex* Find(const std::string& hostDirectory) const {
    const auto slot = folders_.find(hostDirectory);
    return slot == folders_.end() ? nullptr : slot->second.get();
  }

  bool IsKnownShownFile(const std::string& hostPath) const {
    const auto known = files_.find(hostPath);
    return known != files_.end() && known->second.shown;
  }
  void NoteShownFile(std::string hostPath, std::optional<StatedFile> stated = std::nullopt);
  // Forgets what was found of the file at `hostPath`, as if it had not been looked at.
  void ForgetFile(const std::string& hostPath) {
    if (files_.erase(hostPath) > 0) bytes_ -= EntryBytes(hostPath.size());
  }

  // What the session's first stat of a regular file saw, so that opening and measuring it
  // need not look again; none when it has not been looked at yet.
  const StatedFile* StatedFileAt(const std::string& hostPath) const {
    const auto known = files_.find(hostPath);
    return known != files_.end() && known->second.stated ? &*known->second.stated : nullptr;
  }
  void NoteStatedFile(std::string hostPath, StatedFile stated) {
    const std::size_t key = hostPath.size();
    const auto [slot, added] = files_.try_emplace(std::move(hostPath));
    if (added) bytes_ += EntryBytes(key);
    slot->second.stated = stated;
  }

  // Directories, by host path, that have been made current: they are directories and
  // may be passed through.
  bool IsKnownPassableDirectory(const std::string& hostPath) const {
    return passableDirectories_.contains(hostPath);
  }
  void NotePassableDirectory(std::string hostPath) {
    const std::size_t key = hostPath.size();
    if (passableDirectories_.insert(std::move(hostPath)).second) bytes_ += EntryBytes(key);
  }

  // Which devices hold pseudo file systems, as the files opened so far have shown.
  PseudoFileSystemVerdicts& PseudoVerdicts() { return pseudoVerdicts_; }

  // About what the cache holds, in bytes: a long session renews it past a bound.
  std::size_t ApproximateBytes() const { return bytes_; }

 private:
  // A rough cost of one hashed entry keyed by `key`: the node, the key's heap text and
  // the value.
  static std::size_t EntryBytes(std::size_t key) { return key + 96; }

  std::unordered_map<std::string, std::unique_ptr<FolderIndex>, TextHash, std::equal_to<>> folders_;
  struct KnownFile {
    bool shown = false;
    std::optional<StatedFile> stated;
  };
  std::unordered_map<std::string, KnownFile, TextHash, std::equal_to<>> files_;
  std::unordered_set<std::string, TextHash, std::equal_to<>> passableDirectories_;
  PseudoFileSystemVerdicts pseudoVerdicts_;
  std::size_t bytes_ = 0;
};

}  // namespace pagetally::fs
