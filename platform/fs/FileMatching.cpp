// SPDX-License-Identifier: MIT
#include "platform/fs/FileMatching.h"

#include "platform/fs/EntryVisibility.h"
#include "platform/fs/PathSearch.h"
#include "platform/fs/Wildcard.h"

namespace pagetally::fs {

// Selects file names in one folder by two routes: a plain name is looked up through NamesFor, a
// wildcard pattern is matched against the folder's index, and both keep only names that pass the
// visibility checks. An error from either source is handed on, while finding nothing is a success
// with an empty list.
FsResult<std::vector<std::string>> MatchingFiles(FolderIndexCache& indexes,
                                                 const std::string& hostDirectory,
                                                 std::string_view pattern, bool firstOnly) {
  std::vector<std::string> found;
  if (!HasWildcards(pattern)) {
    // A name spelt as on disk settles the search without a look at the whole folder.
    if (firstOnly && IsShownEntry(hostDirectory, pattern, EntryKind::File)) {
      found.emplace_back(pattern);
      return found;
    }
    FsResult<std::vector<std::string>> names = NamesFor(indexes, hostDirectory, pattern, true);
    if (!names) return names.error;
    for (std::string& name : names.value) {
      if (!IsShownEntry(hostDirectory, name, EntryKind::File)) continue;
      found.push_back(std::move(name));
      // Stops at the first shown name, not the first candidate: if the first of two is hidden, the
      // second is still tried.
      if (firstOnly) break;
    }
    return found;
  }
  FsResult<const FolderIndex*> index = indexes.Get(hostDirectory);
  if (!index) return index.error;
  for (const FolderIndex::Listed& listed : index.value->Matches(Pattern(pattern))) {
    // An entry not listed as regular may still be a link to a regular file, so it gets the full
    // check.
    const bool shown = listed.regularFile
                           ? IsShownRegularFile(hostDirectory, listed.name)
                           : IsShownEntry(hostDirectory, listed.name, EntryKind::File);
    if (!shown) continue;
    found.emplace_back(listed.name);
    if (firstOnly) break;
  }
  return found;
}

}  // namespace pagetally::fs
