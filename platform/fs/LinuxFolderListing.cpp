// SPDX-License-Identifier: MIT
// The LinuxFileSystem listings of a folder's directories and files, and what navigation
// asks of a directory.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/fs/EntryVisibility.h"
#include "platform/fs/FileMatching.h"
#include "platform/fs/HostDirectory.h"
#include "platform/fs/HostPath.h"
#include "platform/fs/LinuxFileParts.h"
#include "platform/fs/LinuxFileSystem.h"
#include "platform/fs/NameFolding.h"
#include "platform/fs/PseudoFileSystem.h"
#include "platform/fs/Wildcard.h"

namespace pagetally::fs {

using linux_parts::StatedOf;
using linux_parts::WildcardIn;

// Whichever source serves, the result is in the same form, so callers need not know whether a
// session is open. A failed read comes back as the result's error.
FsResult<DirectoryNames> LinuxFileSystem::FolderNames(const std::string& hostDirectory) const {
  // A listing in a session has often just read the folder for its files.
  const FolderIndex* known = session_ ? session_->Find(hostDirectory) : nullptr;
  // The callers move names out of what they get, so the result has to hold its own list: handing
  // out the index's entries themselves would empty them for later lookups in the session.
  return known != nullptr ? FsResult<DirectoryNames>(known->Entries())
                          : ReadDirectoryNames(hostDirectory);
}

// An entry that is not shown is dropped silently; only failing to resolve or to read the folder is
// an error. An empty folder gives an empty list.
FsResult<std::vector<std::string>> LinuxFileSystem::ListDirectories(
    std::string_view directory) const {
  FsResult<HostLocation> location = ResolveDirectory(directory);
  if (!location) return location.error;
  FsResult<DirectoryNames> read = FolderNames(location.value.hostPath);
  if (!read) return read.error;
  std::vector<std::string> shown;
  for (std::size_t i = 0; i < read.value.names.size(); ++i) {
    // A name that the directory itself calls a regular file is no directory, and a
    // folder of documents is mostly such names: they need no look of their own.
    if (read.value.regular[i]) continue;
    // Moved from only after IsShownEntry has used it. The loop runs by index because `names` and
    // `regular` are parallel lists.
    std::string& name = read.value.names[i];
    if (IsShownEntry(location.value.hostPath, name, EntryKind::Directory)) {
      shown.push_back(std::move(name));
    }
  }
  SortIgnoringCase(shown);
  return shown;
}

// Reports the entries whose look fails for a reason other than leading nowhere. A link into a
// folder that may not be searched fails with EACCES and is listed; a dangling link fails with
// ENOENT and is not.
FsResult<std::vector<FileSystem::UnreachableEntry>> LinuxFileSystem::ListUnreachable(
    std::string_view directory) const {
  FsResult<HostLocation> location = ResolveDirectory(directory);
  if (!location) return location.error;
  FsResult<DirectoryNames> read = FolderNames(location.value.hostPath);
  if (!read) return read.error;
  std::vector<UnreachableEntry> unreachable;
  for (std::size_t i = 0; i < read.value.names.size(); ++i) {
    std::string& name = read.value.names[i];
    if (name.empty() || name.front() == '.') continue;
    const std::string path = JoinHost(location.value.hostPath, name);
    // PATH_MAX counts the terminating null, so a path of exactly that length is already too long.
    // Testing it here also catches names marked regular, which never reach the stat below.
    int error = path.size() >= PATH_MAX ? ENAMETOOLONG : 0;
    // As in ListDirectories, a name that the directory calls a regular file needs no look.
    struct stat info;
    if (error == 0 && !read.value.regular[i] && stat(path.c_str(), &info) != 0) error = errno;
    // A dangling link or a loop of links leads nowhere: no file to miss.
    if (error == 0 || error == ENOENT || error == ELOOP) continue;
    unreachable.push_back(
        {std::move(name), ErrorFromErrno(error), std::strerror(error), read.value.regular[i]});
  }
  // Compares bytes, unlike the other listings: "B" comes before "a".
  std::sort(unreachable.begin(), unreachable.end(),
            [](const UnreachableEntry& a, const UnreachableEntry& b) { return a.name < b.name; });
  return unreachable;
}

// The pattern is checked before the folder is looked up, so a bad pattern gives InvalidName even
// where the folder does not exist.
FsResult<HostLocation> LinuxFileSystem::ResolveListedFolder(std::string_view directory,
                                                            std::string_view pattern,
                                                            FolderIndexCache& indexes) const {
  // The explicit length 3 keeps the null character in the set; without it the literal would end
  // there and only the two separators would be refused.
  if (pattern.find_first_of(std::string_view("\\/\0", 3)) != std::string_view::npos) {
    return FsError::InvalidName;
  }
  FsResult<ParsedPath> parsed = Parse(directory);
  if (!parsed) return parsed.error;
  if (WildcardIn(parsed.value, parsed.value.components.size())) return FsError::InvalidName;
  return ResolveDirectory(parsed.value, parsed.value.components.size(), indexes);
}

FsResult<std::vector<std::string>> LinuxFileSystem::ListFiles(std::string_view directory,
                                                              std::string_view pattern) const {
  // Has to outlive `indexes`, which refers to it when no session is open.
  FolderIndexCache local;
  FolderIndexCache& indexes = Indexes(local);
  FsResult<HostLocation> location = ResolveListedFolder(directory, pattern, indexes);
  if (!location) return location.error;
  FsResult<std::vector<std::string>> files =
      MatchingFiles(indexes, location.value.hostPath, pattern, false);
  if (!files) return files.error;
  SortIgnoringCase(files.value);
  return files;
}

// With wildcards, names are matched without a look at each file, so a candidate may still prove
// not to be shown; IsListedFileShown settles that for one name. Without wildcards the answer is
// that of ListFiles.
FsResult<std::vector<std::string>> LinuxFileSystem::ListFileCandidates(
    std::string_view directory, std::string_view pattern) const {
  if (!HasWildcards(pattern)) return ListFiles(directory, pattern);
  FolderIndexCache local;
  FolderIndexCache& indexes = Indexes(local);
  FsResult<HostLocation> location = ResolveListedFolder(directory, pattern, indexes);
  if (!location) return location.error;
  FsResult<const FolderIndex*> index = indexes.Get(location.value.hostPath);
  if (!index) return index.error;
  std::vector<std::string> names;
  for (const FolderIndex::Listed& listed : index.value->Matches(Pattern(pattern))) {
    // A leading dot hides a name without a look at the file.
    if (!listed.name.empty() && listed.name.front() != '.') names.emplace_back(listed.name);
  }
  SortIgnoringCase(names);
  return names;
}

// `name` is joined to the folder as spelt, with no search for another spelling, so it should come
// from a listing. Every failure on the way counts as not shown.
bool LinuxFileSystem::IsListedFileShown(std::string_view directory, std::string_view name) const {
  FsResult<ParsedPath> parsed = Parse(directory);
  if (!parsed || WildcardIn(parsed.value, parsed.value.components.size())) return false;
  FolderIndexCache local;
  FolderIndexCache& indexes = Indexes(local);
  const FsResult<HostLocation> location =
      ResolveDirectory(parsed.value, parsed.value.components.size(), indexes);
  if (!location) return false;
  std::string file = JoinHost(location.value.hostPath, name);
  struct stat info;
  if (!IsShownFileLookedAtOnce(file, name, &info)) return false;
  // A scan of the same file in this session then asks the file system nothing more.
  indexes.NoteShownFile(std::move(file), StatedOf(info));
  return true;
}

// Follows links, so a link and its target get the same identity. Device and inode belong together:
// an inode number is unique only within its device.
std::optional<DirectoryIdentity> LinuxFileSystem::IdentifyDirectory(
    std::string_view directory) const {
  const FsResult<std::string> host = ToHostPath(directory);
  struct stat info;
  if (!host || stat(host.value.c_str(), &info) != 0) return std::nullopt;
  return DirectoryIdentity{info.st_dev, info.st_ino};
}

std::optional<FileSystem::DirectoryFacts> LinuxFileSystem::DescribeDirectory(
    std::string_view directory, const DirectoryIdentity* parent) const {
  const FsResult<std::string> host = ToHostPath(directory);
  struct stat followed;
  if (!host || stat(host.value.c_str(), &followed) != 0) return std::nullopt;
  // The false values and the empty string are placeholders, replaced below where they apply.
  // Identity and size are those of a link's target.
  DirectoryFacts facts{{followed.st_dev, followed.st_ino},
                       false,
                       std::string(),
                       false,
                       static_cast<std::uint64_t>(followed.st_size)};
  struct stat own;
  // lstat looks at the entry itself, where the stat above followed it. If it fails, the directory
  // counts as no link.
  facts.link = lstat(host.value.c_str(), &own) == 0 && S_ISLNK(own.st_mode);
  if (facts.link) facts.realPath = RealHostPath(directory);
  // On the parent's device the check is skipped and `pseudo` stays false, which then means "not
  // asked": a caller has to carry over what it knows of the parent. With parent device 8, a
  // directory on 8 is skipped and one on 23 is checked.
  if (parent == nullptr || parent->device != facts.identity.device) {
    facts.pseudo = IsOnPseudoFileSystem(host.value);
  }
  return facts;
}

// Empty when the path cannot be converted or when realpath fails, for example because a component
// is missing.
std::string LinuxFileSystem::RealHostPath(std::string_view directory) const {
  const FsResult<std::string> host = ToHostPath(directory);
  if (!host) return std::string();
  // Given a null buffer, realpath allocates the result with malloc, so it has to be released with
  // free and not delete.
  const std::unique_ptr<char, decltype(&std::free)> real(realpath(host.value.c_str(), nullptr),
                                                         &std::free);
  return real ? std::string(real.get()) : std::string();
}

// Making an entry in a directory takes search permission as well as write permission, so both are
// asked for.
bool LinuxFileSystem::IsWritableDirectory(std::string_view directory) const {
  FsResult<HostLocation> location = ResolveDirectory(directory);
  return location && access(location.value.hostPath.c_str(), W_OK | X_OK) == 0;
}

}  // namespace pagetally::fs
