// SPDX-License-Identifier: MIT
#include "platform/fs/LinuxFileSystem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <utility>

#include "platform/fs/HostDirectory.h"
#include "platform/fs/HostPath.h"
#include "platform/fs/LinuxFileParts.h"
#include "platform/fs/MountTable.h"
#include "platform/fs/PathSearch.h"

namespace pagetally::fs {

using linux_parts::FirstComponents;
using linux_parts::IsDirectory;
using linux_parts::WildcardIn;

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
    KeepCurrentDirectories();
    session_.reset();
    answers_.reset();
  }
}

void LinuxFileSystem::KeepCurrentDirectories() const {
  for (DriveState& drive : drives_) {
    if (drive.currentAnswer != nullptr) SetCurrent(drive, drive.currentAnswer->components);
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
  return &answers_->Key(drive->letter, CurrentOf(*drive), text);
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
  return FormatDrivePath(state->letter, CurrentOf(*state));
}

FsResult<ParsedPath> LinuxFileSystem::Parse(std::string_view text) const {
  if (text.size() > kMaxPathLength || text.find('\0') != std::string_view::npos) {
    return FsError::InvalidName;
  }
  ParsedPath parsed = ParseDrivePath(text, current_, [this](char letter) {
    const DriveState* drive = FindDrive(letter);
    return drive != nullptr ? CurrentOf(*drive) : std::vector<std::string>{};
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
  // JoinHost of each component in turn, built in place: each entry asks for it.
  std::size_t size = drive->root.hostRoot.size();
  for (std::size_t i = 0; i < count; ++i) size += parsed.components[i].size() + 1;
  std::string path;
  path.reserve(size);
  path = drive->root.hostRoot;
  for (std::size_t i = 0; i < count; ++i) {
    if (path.empty() || path.back() != '/') path += '/';
    path += parsed.components[i];
  }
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
  FindDrive(directory.drive)->currentAnswer = &directory;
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
        answers_->NoteDirectory(std::move(asked), {drive->letter, CurrentOf(*drive), {}, {}});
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
      SetCurrent(*FindDrive(parsed.value.drive), parsed.value.components);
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
  SetCurrent(*FindDrive(parsed.value.drive), std::move(location.value.components));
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

namespace {

// Whether `hostPath` is absolute and spelt the one way: no empty, "." or ".." component,
// no separator at the end, and nothing that a drive path could not carry. The paths that
// the lookups make are all so.
bool IsPlainHostPath(std::string_view hostPath) {
  if (hostPath.size() < 2 || hostPath.front() != '/' || hostPath.back() == '/') return false;
  std::size_t start = 1;
  for (std::size_t i = 1; i <= hostPath.size(); ++i) {
    if (i < hostPath.size() && hostPath[i] != '/') {
      if (hostPath[i] == '\\' || hostPath[i] == '\0') return false;
      continue;
    }
    const std::string_view part = hostPath.substr(start, i - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = i + 1;
  }
  return true;
}

}  // namespace

std::string LinuxFileSystem::PlainDrivePath(std::string_view hostPath) const {
  // The deepest root that holds the path, the first of equal ones.
  const DriveState* best = nullptr;
  std::size_t bestLength = 0;
  for (const DriveState& drive : drives_) {
    const std::string& root = drive.root.hostRoot;
    const std::size_t length = root == "/" ? 0 : root.size();
    if (best != nullptr && length <= bestLength) continue;
    if (length > 0 &&
        !(hostPath.starts_with(root) && (hostPath.size() == length || hostPath[length] == '/'))) {
      continue;
    }
    best = &drive;
    bestLength = length;
  }
  if (best == nullptr) return std::string();
  std::string drivePath;
  drivePath += UpperDriveLetter(best->letter);
  drivePath += ':';
  if (hostPath.size() == bestLength) return drivePath + '\\';
  drivePath.append(hostPath.substr(bestLength));
  std::replace(drivePath.begin() + 2, drivePath.end(), '/', '\\');
  return drivePath;
}

FsResult<std::string> LinuxFileSystem::ToDrivePath(std::string_view hostPath) const {
  if (const auto known = drivePaths_.find(hostPath); known != drivePaths_.end()) {
    return known->second;
  }
  // A site's pages each ask once, with paths that need no parsing.
  std::string drivePath = IsPlainHostPath(hostPath) ? PlainDrivePath(hostPath) : std::string();
  if (drivePath.empty()) {
    FsResult<ParsedPath> located = LocateHostPath(hostPath);
    if (!located) return located.error;
    drivePath = FormatDrivePath(located.value.drive, located.value.components);
  }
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
