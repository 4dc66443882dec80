#include "platform/fs/FileMatching.h"

#include "platform/fs/EntryVisibility.h"
#include "platform/fs/HostDirectory.h"
#include "platform/fs/Wildcard.h"

namespace pagetally::fs {

FsResult<std::vector<std::string>> MatchingFiles(const std::string& hostDirectory,
                                                 std::string_view pattern, bool firstOnly) {
  std::vector<std::string> found;
  if (!HasWildcards(pattern)) {
    FsResult<std::string> entry = FindEntry(hostDirectory, pattern);
    if (entry.error == FsError::NotFound) return found;
    if (!entry) return entry.error;
    if (IsShownEntry(hostDirectory, entry.value, EntryKind::File)) {
      found.push_back(std::move(entry.value));
    }
    return found;
  }
  FsResult<std::vector<std::string>> names = ReadDirectoryNames(hostDirectory);
  if (!names) return names.error;
  for (std::string& name : names.value) {
    if (!MatchesPattern(name, pattern)) continue;
    if (!IsShownEntry(hostDirectory, name, EntryKind::File)) continue;
    found.push_back(std::move(name));
    if (firstOnly) break;
  }
  return found;
}

}  // namespace pagetally::fs
