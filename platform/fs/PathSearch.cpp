// SPDX-License-Identifier: MIT
#include "platform/fs/PathSearch.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/fs/HostDirectory.h"

namespace pagetally::fs {

namespace {

enum class Kind { Missing, Directory, Other };

// Follows symbolic links, so a link to a directory is a Directory and a dangling link is Missing,
// as is anything else that stat fails on.
Kind KindOf(const std::string& hostPath) {
  struct stat info;
  if (stat(hostPath.c_str(), &info) != 0) return Kind::Missing;
  return S_ISDIR(info.st_mode) ? Kind::Directory : Kind::Other;
}

// Looks at the entry itself, so a dangling link counts as existing here although KindOf calls it
// Missing.
bool Exists(const std::string& hostPath) {
  struct stat info;
  return lstat(hostPath.c_str(), &info) == 0;
}

// Errors that only say "not this branch".
bool IsMiss(FsError error) {
  return error == FsError::NotFound || error == FsError::NotADirectory;
}

class DirectoryWalk {
 public:
  DirectoryWalk(FolderIndexCache& indexes, const std::vector<std::string>& components,
                bool lastIsFinal, const AcceptDirectory& accept)
      : indexes_(indexes), components_(components), lastIsFinal_(lastIsFinal), accept_(accept) {}

  // Searches depth first for the components from `i` on below `at`, stepping back when a branch
  // fails. With img and IMG/icons on disk, img/icons first goes into img and finds no icons there;
  // the folder index then offers IMG, and the walk reaches IMG/icons, spelt as on disk.
  FsResult<HostLocation> From(HostLocation at, std::size_t i) {
    if (i == components_.size()) {
      const FsResult<bool> taken = accept_(at);
      if (!taken) return taken.error;
      if (!taken.value) return FsError::NotFound;
      return at;
    }
    const std::string& component = components_[i];
    const bool last = lastIsFinal_ && i + 1 == components_.size();
    // What to report if no name succeeds: `miss` turns from NotFound to NotADirectory once another
    // kind of entry was met, and `hard` keeps the first error that is not a miss and outranks it.
    FsError miss = FsError::NotFound;
    FsError hard = FsError::None;
    const auto tryName = [&](const std::string& name) -> FsResult<HostLocation> {
      std::string path = JoinHost(at.hostPath, name);
      const Kind kind = KindOf(path);
      if (kind != Kind::Directory) {
        if (kind == Kind::Other) miss = FsError::NotADirectory;
        return FsError::NotFound;
      }
      HostLocation next{std::move(path), at.components};
      next.components.push_back(name);
      FsResult<HostLocation> found = From(std::move(next), i + 1);
      if (found.error == FsError::NotADirectory) miss = FsError::NotADirectory;
      // Such an error does not stop the search, since a twin may still lead to an accepted
      // directory.
      if (!found && !IsMiss(found.error) && hard == FsError::None) hard = found.error;
      return found;
    };
    // The common case, a name spelt as on disk, needs no look at the whole folder.
    if (Exists(JoinHost(at.hostPath, component))) {
      if (FsResult<HostLocation> found = tryName(component)) return found;
    }
    FsResult<std::vector<std::string>> names = NamesFor(indexes_, at.hostPath, component, last);
    if (!names) return hard != FsError::None ? hard : names.error;
    for (const std::string& name : names.value) {
      if (name == component) continue;  // tried above
      if (FsResult<HostLocation> found = tryName(name)) return found;
    }
    if (hard != FsError::None) return hard;
    return miss;
  }

 private:
  FolderIndexCache& indexes_;
  const std::vector<std::string>& components_;
  const bool lastIsFinal_;
  const AcceptDirectory& accept_;
};

}  // namespace

// As a last component, "a.txt. ." gives itself and "a.txt"; as a directory component, "img.."
// gives itself and "img.".
std::vector<std::string> ComponentSpellings(std::string_view component, bool last) {
  std::vector<std::string> spellings{std::string(component)};
  std::string_view trimmed = component;
  if (last) {
    while (!trimmed.empty() && (trimmed.back() == '.' || trimmed.back() == ' ')) {
      trimmed.remove_suffix(1);
    }
  } else if (trimmed.ends_with('.')) {
    trimmed.remove_suffix(1);
  }
  // A name of dots and blanks alone keeps its spelling: "..." must not turn into "..".
  if (trimmed.size() != component.size() &&
      trimmed.find_first_not_of('.') != std::string_view::npos) {
    spellings.emplace_back(trimmed);
  }
  return spellings;
}

FsResult<std::vector<std::string>> NamesFor(FolderIndexCache& indexes,
                                            const std::string& hostDirectory,
                                            std::string_view component, bool last) {
  FsResult<const FolderIndex*> index = indexes.Get(hostDirectory);
  if (!index) return index.error;
  std::vector<std::string> names;
  for (const std::string& spelling : ComponentSpellings(component, last)) {
    for (std::string_view name : index.value->Matches(spelling)) {
      // A name that an earlier spelling matched keeps its earlier place, so no branch is walked
      // twice.
      if (std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
    }
  }
  return names;
}

FsResult<HostLocation> FindDirectory(FolderIndexCache& indexes, const std::string& hostRoot,
                                     const std::vector<std::string>& components, bool lastIsFinal,
                                     const AcceptDirectory& accept) {
  DirectoryWalk walk(indexes, components, lastIsFinal, accept);
  // With no components, `accept` is asked about `hostRoot` itself.
  return walk.From(HostLocation{hostRoot, {}}, 0);
}

// Never steps back, unlike FindDirectory: the first name found for a component is final, even if a
// twin holds more of the path.
FsResult<std::string> ResolveExistingPrefix(FolderIndexCache& indexes, const std::string& hostRoot,
                                            const std::vector<std::string>& components) {
  std::string path = hostRoot;
  std::size_t i = 0;
  for (; i < components.size(); ++i) {
    if (Exists(JoinHost(path, components[i]))) {
      path = JoinHost(path, components[i]);
      continue;
    }
    FsResult<std::vector<std::string>> names =
        NamesFor(indexes, path, components[i], i + 1 == components.size());
    // A miss only ends the existing part of the path; other errors go to the caller.
    if (names.error == FsError::NotFound || names.error == FsError::NotADirectory) break;
    if (!names) return names.error;
    if (names.value.empty()) break;
    path = JoinHost(path, names.value.front());
  }
  // Goes on from where the loop above stopped: for Docs/new/a.txt with only docs on disk, `i` is 1
  // here, and new and a.txt are appended to the path of docs.
  for (; i < components.size(); ++i) path = JoinHost(path, components[i]);
  return path;
}

}  // namespace pagetally::fs
