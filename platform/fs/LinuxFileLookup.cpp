// SPDX-License-Identifier: MIT
// The LinuxFileSystem lookups of files: the search, the one file that a name denotes,
// its length, its opening, and what the session saw of it.

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/fs/EntryVisibility.h"
#include "platform/fs/FileMatching.h"
#include "platform/fs/HostPath.h"
#include "platform/fs/LinuxFileParts.h"
#include "platform/fs/LinuxFileSystem.h"
#include "platform/fs/PathSearch.h"
#include "platform/fs/PosixInputFile.h"
#include "platform/fs/SharedFirstLooks.h"

namespace pagetally::fs {

using linux_parts::FirstComponents;
using linux_parts::IsMiss;
using linux_parts::StatedOf;
using linux_parts::WildcardIn;

SessionAnswers::Name* LinuxFileSystem::AskedHere(std::string_view text,
                                                 const SessionAnswers::Directory** here) const {
  // Only names of the current directory itself: a walk asks each file by its name from the
  // file's own directory, which all the pages of a site that pull it in share. A longer
  // relative text is asked from one page's folder, by a few pages at most.
  *here = nullptr;
  if (!answers_ || DriveLetterPrefix(text) != 0 ||
      std::any_of(text.begin(), text.end(), IsSeparator)) {
    return nullptr;
  }
  *here = answers_->Current(current_);
  return *here != nullptr ? answers_->FindAsked(**here, text) : nullptr;
}

FsResult<bool> LinuxFileSystem::FindFile(std::string_view nameOrPattern) const {
  const SessionAnswers::Directory* here = nullptr;
  if (const SessionAnswers::Name* known = AskedHere(nameOrPattern, &here);
      known && known->found >= 0) {
    return known->found == 1;
  }
  const std::string* key = AnswerKey(nameOrPattern);
  if (key == nullptr) return FindFileUncached(nameOrPattern);
  if (SessionAnswers::Name* known = answers_->FindName(*key); known && known->found >= 0) {
    if (here != nullptr) answers_->NoteAsked(*here, nameOrPattern, known);
    return known->found == 1;
  }
  std::string asked = *key;
  std::string host;
  const FsResult<bool> found = FindFileUncached(nameOrPattern, &host);
  if (found) {
    SessionAnswers::Name& answer = answers_->NoteName(asked);
    answer.found = found.value ? 1 : 0;
    if (!host.empty() && !answer.resolved) {
      answers_->CountText(host.size());
      answer.resolved = true;
      answer.host = std::move(host);
    }
    if (here != nullptr) answers_->NoteAsked(*here, nameOrPattern, &answer);
  }
  return found;
}

FsResult<bool> LinuxFileSystem::FindFileUncached(std::string_view nameOrPattern,
                                                 std::string* spelt) const {
  FsResult<ParsedPath> parsed = Parse(nameOrPattern);
  if (!parsed) return parsed.error;
  const ParsedPath& path = parsed.value;
  if (path.components.empty() || path.endsWithSeparator ||
      WildcardIn(path, path.components.size() - 1)) {
    return false;
  }
  const std::size_t folders = path.components.size() - 1;
  const std::string& last = path.components.back();
  FolderIndexCache local;
  FolderIndexCache& indexes = Indexes(local);
  // A shown file spelt as on disk: once it is there, its directory is too. No component
  // holds a wildcard then, and it is the one file that the name denotes.
  if (!HasWildcards(last) && IsShownFileAsSpelt(path, indexes)) {
    if (spelt != nullptr) *spelt = DirectHostPath(path, path.components.size());
    return true;
  }
  FsResult<std::string> root = DriveHostRoot(path);
  if (!root) return root.error;
  const FsResult<HostLocation> found =
      FindDirectory(indexes, root.value, FirstComponents(path, folders), false,
                    [&](const HostLocation& directory) -> FsResult<bool> {
                      FsResult<std::vector<std::string>> files =
                          MatchingFiles(indexes, directory.hostPath, last, true);
                      if (!files) return files.error;
                      return !files.value.empty();
                    });
  if (IsMiss(found.error)) return false;
  if (!found) return found.error;
  return true;
}

bool LinuxFileSystem::IsShownFileAsSpelt(const ParsedPath& path, FolderIndexCache& indexes) const {
  std::string file = DirectHostPath(path, path.components.size());
  if (file.empty()) return false;
  // The search, the opening and the measuring of one entry ask the same question.
  if (indexes.IsKnownShownFile(file)) return true;
  // Within a session, another file system of the run may have looked at it already.
  const bool sharing = firstLooks_ != nullptr && &indexes == session_.get();
  if (sharing) {
    if (std::optional<StatedFile> seen = firstLooks_->Find(file)) {
      indexes.NoteShownFile(std::move(file), *seen);
      return true;
    }
  }
  struct stat info;
  if (!IsShownEntryAt(file, path.components.back(), EntryKind::File, &info)) return false;
  const StatedFile stated = StatedOf(info);
  if (sharing) firstLooks_->Keep(file, stated);
  indexes.NoteShownFile(std::move(file), stated);
  return true;
}

FsResult<std::string> LinuxFileSystem::ResolveSingleFile(std::string_view name) const {
  FsError error = FsError::None;
  if (const SessionAnswers::Name* known = ResolvedName(name, &error)) return known->host;
  if (error != FsError::None) return error;
  return ResolveSingleFileUncached(name);
}

SessionAnswers::Name* LinuxFileSystem::ResolvedName(std::string_view name, FsError* error) const {
  const SessionAnswers::Directory* here = nullptr;
  if (SessionAnswers::Name* known = AskedHere(name, &here); known && known->resolved) return known;
  const std::string* key = AnswerKey(name);
  if (key == nullptr) return nullptr;
  if (SessionAnswers::Name* known = answers_->FindName(*key); known && known->resolved) {
    if (here != nullptr) answers_->NoteAsked(*here, name, known);
    return known;
  }
  std::string asked = *key;
  FsResult<std::string> host = ResolveSingleFileUncached(name);
  if (!host) {
    *error = host.error;
    return nullptr;
  }
  SessionAnswers::Name& answer = answers_->NoteName(asked);
  answers_->CountText(host.value.size());
  answer.resolved = true;
  answer.host = std::move(host.value);
  if (here != nullptr) answers_->NoteAsked(*here, name, &answer);
  return &answer;
}

FsResult<std::string> LinuxFileSystem::ResolveSingleFileUncached(std::string_view name) const {
  FsResult<ParsedPath> parsed = Parse(name);
  if (!parsed) return parsed.error;
  const ParsedPath& path = parsed.value;
  if (WildcardIn(path, path.components.size())) return FsError::InvalidName;
  if (path.components.empty() || path.endsWithSeparator) return FsError::NotAFile;
  const std::size_t folders = path.components.size() - 1;
  const std::string& last = path.components.back();
  FolderIndexCache local;
  FolderIndexCache& indexes = Indexes(local);
  // A shown file spelt as on disk is the file that the search found.
  if (IsShownFileAsSpelt(path, indexes)) return DirectHostPath(path, path.components.size());
  FsResult<std::string> root = DriveHostRoot(path);
  if (!root) return root.error;
  // The file that the search counts wins over a case twin that it does not show; a name
  // that only denotes something else (a directory, a hidden file) still denotes it, so
  // that it can be told apart from a missing one.
  for (const bool shownFilesOnly : {true, false}) {
    std::string chosen;
    const FsResult<HostLocation> found = FindDirectory(
        indexes, root.value, FirstComponents(path, folders), false,
        [&](const HostLocation& directory) -> FsResult<bool> {
          FsResult<std::vector<std::string>> names =
              NamesFor(indexes, directory.hostPath, last, true);
          if (!names) return names.error;
          for (const std::string& candidate : names.value) {
            if (shownFilesOnly && !IsShownEntry(directory.hostPath, candidate, EntryKind::File)) {
              continue;
            }
            chosen = JoinHost(directory.hostPath, candidate);
            return true;
          }
          return false;
        });
    if (found) return chosen;
    if (!IsMiss(found.error) || !shownFilesOnly) return found.error;
  }
  return FsError::NotFound;
}

FsResult<std::uint64_t> LinuxFileSystem::FileLength(std::string_view name) const {
  FsResult<std::string> host = ResolveSingleFile(name);
  if (!host) return host.error;
  // A scan measures each file it walks twice, and the search has often looked already.
  if (session_) {
    if (const StatedFile* known = session_->StatedFileAt(host.value)) return known->length;
  }
  struct stat info;
  if (stat(host.value.c_str(), &info) != 0) return ErrorFromErrno(errno);
  if (!S_ISREG(info.st_mode)) return FsError::NotAFile;
  if (session_) session_->NoteStatedFile(host.value, StatedOf(info));
  return static_cast<std::uint64_t>(info.st_size);
}

FsResult<std::unique_ptr<InputFile>> LinuxFileSystem::OpenForReading(std::string_view name) const {
  FsResult<std::string> host = ResolveSingleFile(name);
  if (!host) return host.error;
  FolderIndexCache local;
  FolderIndexCache& indexes = Indexes(local);
  return PosixInputFile::Open(host.value, indexes.PseudoVerdicts(),
                              indexes.StatedFileAt(host.value));
}

std::optional<SeenFile> LinuxFileSystem::SeenInSession(std::string_view name) const {
  if (!session_) return std::nullopt;
  FsError error = FsError::None;
  if (SessionAnswers::Name* known = ResolvedName(name, &error)) {
    // What the session's stat saw is kept with the answer once it is there.
    if (!known->stated) {
      const StatedFile* stated = session_->StatedFileAt(known->host);
      if (stated == nullptr) return std::nullopt;
      known->stated = true;
      known->file = *stated;
    }
    // The walk notes where each file it uses lies, and a site's pages use the same files.
    if (known->drivePath.empty()) {
      FsResult<std::string> drivePath = ToDrivePath(known->host);
      if (drivePath) {
        known->drivePath = std::move(drivePath.value);
        answers_->CountText(known->drivePath.size());
      }
    }
    return SeenFile{known->file.identity, known->host, known->drivePath};
  }
  if (error != FsError::None) return std::nullopt;
  FsResult<std::string> host = ResolveSingleFileUncached(name);
  if (!host) return std::nullopt;
  const StatedFile* stated = session_->StatedFileAt(host.value);
  if (stated == nullptr) return std::nullopt;
  seenHost_ = std::move(host.value);
  return SeenFile{stated->identity, seenHost_, std::string_view()};
}

void LinuxFileSystem::ForgetInSession(std::string_view name) const {
  if (!answers_) return;
  const SessionAnswers::Directory* here = nullptr;
  AskedHere(name, &here);
  if (here != nullptr) answers_->ForgetAsked(*here, name);
  const std::string* key = AnswerKey(name);
  SessionAnswers::Name* known = key != nullptr ? answers_->FindName(*key) : nullptr;
  if (known == nullptr) return;
  // The host path is the answer's own: it goes with the answer.
  const std::string host = known->host;
  if (!answers_->ForgetName(*key) || host.empty()) return;
  session_->ForgetFile(host);
  if (const auto drivePath = drivePaths_.find(host); drivePath != drivePaths_.end()) {
    drivePaths_.erase(drivePath);
  }
}

FsResult<std::string> LinuxFileSystem::ResolveFilePath(std::string_view name) const {
  FsResult<std::string> host = ResolveSingleFile(name);
  if (!host) return host.error;
  return ToDrivePath(host.value);
}

FsResult<FileLocation> LinuxFileSystem::LocateFile(std::string_view name) const {
  FsResult<std::string> host = ResolveSingleFile(name);
  if (!host) return host.error;
  FsResult<std::string> drivePath = ToDrivePath(host.value);
  if (!drivePath) return drivePath.error;
  return FileLocation{std::move(drivePath.value), std::move(host.value)};
}

}  // namespace pagetally::fs
