// SPDX-License-Identifier: MIT
#include "platform/fs/LinuxFileSystem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/fs/AtomicFile.h"
#include "platform/fs/EntryVisibility.h"
#include "platform/fs/FileMatching.h"
#include "platform/fs/HostDirectory.h"
#include "platform/fs/HostPath.h"
#include "platform/fs/MountTable.h"
#include "platform/fs/NameFolding.h"
#include "platform/fs/PathSearch.h"
#include "platform/fs/PosixInputFile.h"
#include "platform/fs/PseudoFileSystem.h"
#include "platform/fs/Wildcard.h"

namespace pagetally::fs {

namespace {

bool IsDirectory(const std::string& hostPath) {
  struct stat info;
  return stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Whether any of the first `count` components holds a wildcard. A directory name is used
// as it stands, and a pattern never stands for the one file that it happens to match.
bool WildcardIn(const ParsedPath& parsed, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (HasWildcards(parsed.components[i])) return true;
  }
  return false;
}

StatedFile StatedOf(const struct stat& info) {
  const auto device = static_cast<std::uint64_t>(info.st_dev);
  const auto length = static_cast<std::uint64_t>(info.st_size);
  return StatedFile{device, length,
                    FileIdentity{device, static_cast<std::uint64_t>(info.st_ino), length,
                                 static_cast<std::int64_t>(info.st_ctim.tv_sec),
                                 static_cast<std::int64_t>(info.st_ctim.tv_nsec)}};
}

bool IsMiss(FsError error) {
  return error == FsError::NotFound || error == FsError::NotADirectory;
}

std::vector<std::string> FirstComponents(const ParsedPath& parsed, std::size_t count) {
  return {parsed.components.begin(), parsed.components.begin() + static_cast<long>(count)};
}

}  // namespace

LinuxFileSystem::LinuxFileSystem(std::vector<DriveRoot> roots,
                                 std::string_view startHostDirectory) {
  char letter = 'c';
  for (DriveRoot& root : roots) {
    if (letter > 'z') break;
    root.hostRoot = NormalizeHostPath(root.hostRoot);
    drives_.push_back(DriveState{letter, std::move(root), {}});
    ++letter;
  }
  const FsResult<ParsedPath> start = LocateHostPath(startHostDirectory);
  if (start) {
    current_ = start.value.drive;
    FindDrive(current_)->current = start.value.components;
  }
}

FsResult<ParsedPath> LinuxFileSystem::LocateHostPath(std::string_view hostPath) const {
  std::vector<std::string> roots;
  for (const DriveState& drive : drives_) roots.push_back(drive.root.hostRoot);
  FsResult<RootMatch> match = MatchLongestRoot(roots, hostPath);
  if (!match) return match.error;
  ParsedPath located;
  located.drive = drives_[match.value.root].letter;
  located.components = std::move(match.value.rest);
  return located;
}

std::unique_ptr<LinuxFileSystem> LinuxFileSystem::ForThisHost() {
  std::vector<DriveRoot> roots{{"/", "", false}};
  for (const std::string& point : VolumeMountPoints(CurrentMountPoints())) {
    roots.push_back({point, point.substr(point.rfind('/') + 1), true});
  }
  // glibc allocates a buffer of the right size when given none.
  std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
  return std::make_unique<LinuxFileSystem>(std::move(roots), cwd ? cwd.get() : "/");
}

const LinuxFileSystem::DriveState* LinuxFileSystem::FindDrive(char letter) const {
  letter = LowerDriveLetter(letter);
  for (const DriveState& drive : drives_) {
    if (drive.letter == letter) return &drive;
  }
  return nullptr;
}

LinuxFileSystem::DriveState* LinuxFileSystem::FindDrive(char letter) {
  return const_cast<DriveState*>(std::as_const(*this).FindDrive(letter));
}

void LinuxFileSystem::BeginLookupSession() {
  if (sessionDepth_++ == 0) {
    session_ = std::make_unique<FolderIndexCache>();
    answers_ = std::make_unique<SessionAnswers>();
  }
}

void LinuxFileSystem::EndLookupSession() {
  if (sessionDepth_ > 0 && --sessionDepth_ == 0) {
    session_.reset();
    answers_.reset();
  }
}

std::size_t LinuxFileSystem::LookupSessionBytes() const {
  return session_ ? session_->ApproximateBytes() + answers_->bytes() : 0;
}

const std::string* LinuxFileSystem::AnswerKey(std::string_view text) const {
  if (!answers_) return nullptr;
  // The answers depend on nothing but the parsed path, which names the same file from
  // every folder that the text may be asked from. The key is built the way Parse resolves
  // the text, and refused where Parse refuses it.
  if (text.size() > kMaxPathLength || text.find('\0') != std::string_view::npos) return nullptr;
  char letter = current_;
  if (const char named = DriveLetterPrefix(text)) {
    letter = named;
    text.remove_prefix(2);
  }
  const DriveState* drive = FindDrive(letter);
  if (drive == nullptr) return nullptr;
  if (text.empty() || !IsSeparator(text.front())) {
    // The current directory's own part of the key is kept with it.
    if (const SessionAnswers::Directory* here = answers_->Current(drive->letter)) {
      return &answers_->Key(*here, text);
    }
  }
  return &answers_->Key(drive->letter, drive->current, text);
}

FolderIndexCache& LinuxFileSystem::Indexes(FolderIndexCache& local) const {
  return session_ ? *session_ : local;
}

std::vector<Drive> LinuxFileSystem::Drives() const {
  std::vector<Drive> list;
  for (const DriveState& drive : drives_) list.push_back(Drive{drive.letter, drive.root.label});
  return list;
}

FsError LinuxFileSystem::ChangeDrive(std::string_view text) {
  if (text.empty()) return FsError::InvalidName;
  const DriveState* drive = FindDrive(text.front());
  if (drive == nullptr) return FsError::NotFound;
  ParsedPath root;
  root.drive = drive->letter;
  if (FsResult<std::string> host = DriveHostRoot(root); !host) return host.error;
  current_ = drive->letter;
  return FsError::None;
}

std::string LinuxFileSystem::CurrentDirectory(char drive) const {
  const DriveState* state = FindDrive(drive == 0 ? current_ : drive);
  if (state == nullptr) return std::string();
  return FormatDrivePath(state->letter, state->current);
}

FsResult<ParsedPath> LinuxFileSystem::Parse(std::string_view text) const {
  if (text.size() > kMaxPathLength || text.find('\0') != std::string_view::npos) {
    return FsError::InvalidName;
  }
  ParsedPath parsed = ParseDrivePath(text, current_, [this](char letter) {
    const DriveState* drive = FindDrive(letter);
    return drive != nullptr ? drive->current : std::vector<std::string>{};
  });
  if (FindDrive(parsed.drive) == nullptr) return FsError::NotFound;
  return parsed;
}

FsResult<std::string> LinuxFileSystem::DriveHostRoot(const ParsedPath& parsed) const {
  const DriveState* drive = FindDrive(parsed.drive);
  if (drive == nullptr) return FsError::NotFound;
  // A session that has seen the root there takes it as there, as it does its folders.
  if (answers_ && answers_->RootSeen(drive->letter)) return drive->root.hostRoot;
  if (!IsDirectory(drive->root.hostRoot)) return FsError::NoMedium;
  // An unmounted volume often leaves its empty mount directory behind.
  if (drive->root.mustBeMounted && !IsMountPoint(drive->root.hostRoot)) return FsError::NoMedium;
  if (answers_) answers_->NoteRoot(drive->letter);
  return drive->root.hostRoot;
}

std::string LinuxFileSystem::DirectHostPath(const ParsedPath& parsed, std::size_t count) const {
  const DriveState* drive = FindDrive(parsed.drive);
  if (drive == nullptr || drive->root.mustBeMounted) return std::string();
  std::string path = drive->root.hostRoot;
  for (std::size_t i = 0; i < count; ++i) path = JoinHost(path, parsed.components[i]);
  return path;
}

FsResult<HostLocation> LinuxFileSystem::ResolveDirectory(const ParsedPath& parsed,
                                                         std::size_t count,
                                                         FolderIndexCache& indexes) const {
  std::vector<std::string> part = FirstComponents(parsed, count);
  // The common case, a directory spelt as on disk: one stat settles it, and shows the
  // drive's root to be a directory as well.
  if (std::string direct = DirectHostPath(parsed, count); !direct.empty()) {
    // One that this session has made current already needs no second look.
    if (indexes.IsKnownPassableDirectory(direct))
      return HostLocation{std::move(direct), std::move(part)};
    struct stat info;
    if (stat(direct.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
      return HostLocation{std::move(direct), std::move(part)};
    }
  }
  FsResult<std::string> root = DriveHostRoot(parsed);
  if (!root) return root.error;
  const bool lastIsFinal = count == parsed.components.size() && !parsed.endsWithSeparator;
  return FindDirectory(indexes, root.value, part, lastIsFinal,
                       [](const HostLocation&) { return FsResult<bool>(true); });
}

FsResult<HostLocation> LinuxFileSystem::ResolveDirectory(std::string_view path) const {
  FsResult<ParsedPath> parsed = Parse(path);
  if (!parsed) return parsed.error;
  return ResolveDirectory(parsed.value);
}

FsResult<HostLocation> LinuxFileSystem::ResolveDirectory(const ParsedPath& parsed) const {
  if (WildcardIn(parsed, parsed.components.size())) return FsError::InvalidName;
  FolderIndexCache local;
  return ResolveDirectory(parsed, parsed.components.size(), Indexes(local));
}

// Both parse the path once: an entry's directory part can be long, and a scan changes
// into it twice per entry.
void LinuxFileSystem::MoveTo(const SessionAnswers::Directory& directory) {
  FindDrive(directory.drive)->current = directory.components;
  answers_->SetCurrent(directory.drive, &directory);
}

FsError LinuxFileSystem::ChangeDirectory(std::string_view path) {
  const bool fromRoot = answers_ && NamesDrive(path) && path.size() > 2 && IsSeparator(path[2]);
  if (fromRoot) {
    if (const SessionAnswers::Directory* known = answers_->FindDirectoryByText(path)) {
      MoveTo(*known);
      return FsError::None;
    }
  }
  const std::string* key = AnswerKey(path);
  if (key == nullptr) return ChangeDirectoryUncached(path);
  if (const SessionAnswers::Directory* known = answers_->FindDirectory(*key)) {
    MoveTo(*known);
    if (fromRoot) answers_->NoteDirectoryText(path, known);
    return FsError::None;
  }
  // The key names the text from where it was asked; the change below moves both.
  std::string asked = *key;
  const char letter = DriveLetterPrefix(path) != 0 ? DriveLetterPrefix(path) : current_;
  const FsError changed = ChangeDirectoryUncached(path);
  if (changed == FsError::None) {
    const DriveState* drive = FindDrive(letter);
    const SessionAnswers::Directory* noted =
        answers_->NoteDirectory(std::move(asked), {drive->letter, drive->current, {}, {}});
    answers_->SetCurrent(drive->letter, noted);
    if (fromRoot) answers_->NoteDirectoryText(path, noted);
  }
  return changed;
}

FsError LinuxFileSystem::ChangeDirectoryUncached(std::string_view path) {
  const FsResult<ParsedPath> parsed = Parse(path);
  if (!parsed) return parsed.error;
  // A scan changes into an entry's directory and back to seekDir for every entry: once a
  // directory spelt as on disk has been made current, the session knows it may pass.
  std::string direct;
  if (session_ && !WildcardIn(parsed.value, parsed.value.components.size())) {
    direct = DirectHostPath(parsed.value, parsed.value.components.size());
    if (!direct.empty() && session_->IsKnownPassableDirectory(direct)) {
      FindDrive(parsed.value.drive)->current = parsed.value.components;
      if (answers_) answers_->SetCurrent(parsed.value.drive, nullptr);
      return FsError::None;
    }
  }
  FsResult<HostLocation> location = ResolveDirectory(parsed.value);
  if (!location) return location.error;
  // Windows needs the right to pass through a directory to make it current; so do we.
  if (access(location.value.hostPath.c_str(), X_OK) != 0) return ErrorFromErrno(errno);
  if (!direct.empty() && location.value.components == parsed.value.components) {
    session_->NotePassableDirectory(std::move(direct));
  }
  FindDrive(parsed.value.drive)->current = std::move(location.value.components);
  if (answers_) answers_->SetCurrent(parsed.value.drive, nullptr);
  return FsError::None;
}

FsResult<std::string> LinuxFileSystem::FullDirectoryPath(std::string_view path) const {
  const FsResult<ParsedPath> parsed = Parse(path);
  if (!parsed) return parsed.error;
  FsResult<HostLocation> location = ResolveDirectory(parsed.value);
  if (!location) return location.error;
  return FormatDrivePath(parsed.value.drive, location.value.components);
}

SessionAnswers::Name* LinuxFileSystem::AskedHere(std::string_view text,
                                                 const SessionAnswers::Directory** here) const {
  // Only names of the current directory itself: a walk asks each file by its name from the
  // file's own directory, which all the pages of a site that pull it in share. A longer
  // relative text is asked from one page's folder, by a few pages at most.
  *here = nullptr;
  if (!answers_ || DriveLetterPrefix(text) != 0 ||
      text.find_first_of("\\/") != std::string_view::npos) {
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
  const FsResult<bool> found = FindFileUncached(nameOrPattern);
  if (found) {
    SessionAnswers::Name& answer = answers_->NoteName(asked);
    answer.found = found.value ? 1 : 0;
    if (here != nullptr) answers_->NoteAsked(*here, nameOrPattern, &answer);
  }
  return found;
}

FsResult<bool> LinuxFileSystem::FindFileUncached(std::string_view nameOrPattern) const {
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
  // A shown file spelt as on disk: once it is there, its directory is too.
  if (!HasWildcards(last) && IsShownFileAsSpelt(path, indexes)) return true;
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
  const std::string directory = DirectHostPath(path, path.components.size() - 1);
  if (directory.empty()) return false;
  std::string file = JoinHost(directory, path.components.back());
  // The search, the opening and the measuring of one entry ask the same question.
  if (indexes.IsKnownShownFile(file)) return true;
  struct stat info;
  if (!IsShownEntry(directory, path.components.back(), EntryKind::File, &info)) return false;
  indexes.NoteShownFile(std::move(file), StatedOf(info));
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

FsResult<DirectoryNames> LinuxFileSystem::FolderNames(const std::string& hostDirectory) const {
  // A listing in a session has often just read the folder for its files.
  const FolderIndex* known = session_ ? session_->Find(hostDirectory) : nullptr;
  return known != nullptr ? FsResult<DirectoryNames>(known->Entries())
                          : ReadDirectoryNames(hostDirectory);
}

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
    std::string& name = read.value.names[i];
    if (IsShownEntry(location.value.hostPath, name, EntryKind::Directory)) {
      shown.push_back(std::move(name));
    }
  }
  SortIgnoringCase(shown);
  return shown;
}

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
    int error = path.size() >= PATH_MAX ? ENAMETOOLONG : 0;
    // As in ListDirectories, a name that the directory calls a regular file needs no look.
    struct stat info;
    if (error == 0 && !read.value.regular[i] && stat(path.c_str(), &info) != 0) error = errno;
    // A dangling link or a loop of links leads nowhere: no file to miss.
    if (error == 0 || error == ENOENT || error == ELOOP) continue;
    unreachable.push_back(
        {std::move(name), ErrorFromErrno(error), std::strerror(error), read.value.regular[i]});
  }
  std::sort(unreachable.begin(), unreachable.end(),
            [](const UnreachableEntry& a, const UnreachableEntry& b) { return a.name < b.name; });
  return unreachable;
}

FsResult<HostLocation> LinuxFileSystem::ResolveListedFolder(std::string_view directory,
                                                            std::string_view pattern,
                                                            FolderIndexCache& indexes) const {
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

bool LinuxFileSystem::IsListedFileShown(std::string_view directory, std::string_view name) const {
  FsResult<ParsedPath> parsed = Parse(directory);
  if (!parsed || WildcardIn(parsed.value, parsed.value.components.size())) return false;
  FolderIndexCache local;
  FolderIndexCache& indexes = Indexes(local);
  const FsResult<HostLocation> location =
      ResolveDirectory(parsed.value, parsed.value.components.size(), indexes);
  struct stat info;
  if (!location || !IsShownEntry(location.value.hostPath, name, EntryKind::File, &info)) {
    return false;
  }
  // A scan of the same file in this session then asks the file system nothing more.
  indexes.NoteShownFile(JoinHost(location.value.hostPath, name), StatedOf(info));
  return true;
}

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
  DirectoryFacts facts{{followed.st_dev, followed.st_ino}, false, std::string(), false};
  struct stat own;
  facts.link = lstat(host.value.c_str(), &own) == 0 && S_ISLNK(own.st_mode);
  if (facts.link) facts.realPath = RealHostPath(directory);
  if (parent == nullptr || parent->device != facts.identity.device) {
    facts.pseudo = IsOnPseudoFileSystem(host.value);
  }
  return facts;
}

std::string LinuxFileSystem::RealHostPath(std::string_view directory) const {
  const FsResult<std::string> host = ToHostPath(directory);
  if (!host) return std::string();
  const std::unique_ptr<char, decltype(&std::free)> real(realpath(host.value.c_str(), nullptr),
                                                         &std::free);
  return real ? std::string(real.get()) : std::string();
}

bool LinuxFileSystem::IsWritableDirectory(std::string_view directory) const {
  FsResult<HostLocation> location = ResolveDirectory(directory);
  return location && access(location.value.hostPath.c_str(), W_OK | X_OK) == 0;
}

FsError LinuxFileSystem::ReplaceFile(std::string_view path, std::string_view bytes) {
  ForgetAnswers();
  FsResult<ParsedPath> parsed = Parse(path);
  if (!parsed) return parsed.error;
  const ParsedPath& target = parsed.value;
  if (WildcardIn(target, target.components.size())) return FsError::InvalidName;
  if (target.components.empty() || target.endsWithSeparator) return FsError::NotAFile;
  FolderIndexCache local;
  FolderIndexCache& indexes = Indexes(local);
  FsResult<HostLocation> directory =
      ResolveDirectory(target, target.components.size() - 1, indexes);
  if (!directory) return directory.error;
  // An existing file keeps its on-disk spelling; a new one takes the name as given.
  FsResult<std::vector<std::string>> names =
      NamesFor(indexes, directory.value.hostPath, target.components.back(), true);
  if (!names) return names.error;
  const std::string& name = names.value.empty() ? target.components.back() : names.value.front();
  const std::string hostPath = JoinHost(directory.value.hostPath, name);
  // The rename would go through even for a read-only file; honour the mark instead. A
  // file without any write bit is read-only even for root, as the Windows mark is.
  struct stat old;
  if (stat(hostPath.c_str(), &old) == 0 &&
      ((old.st_mode & 0222) == 0 || access(hostPath.c_str(), W_OK) != 0)) {
    return FsError::AccessDenied;
  }
  return ReplaceFileAtomically(hostPath, bytes);
}

FsResult<std::string> LinuxFileSystem::ToDrivePath(std::string_view hostPath) const {
  if (const auto known = drivePaths_.find(hostPath); known != drivePaths_.end()) {
    return known->second;
  }
  FsResult<ParsedPath> located = LocateHostPath(hostPath);
  if (!located) return located.error;
  std::string drivePath = FormatDrivePath(located.value.drive, located.value.components);
  constexpr std::size_t kMostKept = 4096;
  if (drivePaths_.size() >= kMostKept) drivePaths_.clear();
  drivePaths_.emplace(std::string(hostPath), drivePath);
  return drivePath;
}

FsResult<std::string> LinuxFileSystem::ToHostPath(std::string_view drivePath) const {
  FsResult<ParsedPath> parsed = Parse(drivePath);
  if (!parsed) return parsed.error;
  const DriveState* drive = FindDrive(parsed.value.drive);
  FolderIndexCache local;
  return ResolveExistingPrefix(Indexes(local), drive->root.hostRoot, parsed.value.components);
}

}  // namespace pagetally::fs
