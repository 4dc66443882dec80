#include "platform/fs/LinuxFileSystem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "platform/fs/AtomicFile.h"
#include "platform/fs/EntryVisibility.h"
#include "platform/fs/FileMatching.h"
#include "platform/fs/HostPath.h"
#include "platform/fs/MountTable.h"
#include "platform/fs/NameFolding.h"
#include "platform/fs/PosixInputFile.h"
#include "platform/fs/Wildcard.h"

namespace pagetally::fs {

namespace {

bool IsDirectory(const std::string& hostPath) {
  struct stat info;
  return stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Whether any component but the last holds a wildcard.
bool WildcardInDirectoryPart(const ParsedPath& parsed) {
  for (std::size_t i = 0; i + 1 < parsed.components.size(); ++i) {
    if (HasWildcards(parsed.components[i])) return true;
  }
  return false;
}

// A name that can denote one file: components, no trailing separator, no wildcards.
bool IsSingleFileName(const ParsedPath& parsed) {
  if (parsed.components.empty() || parsed.endsWithSeparator) return false;
  for (const std::string& part : parsed.components) {
    if (HasWildcards(part)) return false;
  }
  return true;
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
  if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
  for (const DriveState& drive : drives_) {
    if (drive.letter == letter) return &drive;
  }
  return nullptr;
}

LinuxFileSystem::DriveState* LinuxFileSystem::FindDrive(char letter) {
  return const_cast<DriveState*>(std::as_const(*this).FindDrive(letter));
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
  if (!IsDirectory(drive->root.hostRoot)) return FsError::NoMedium;
  // An unmounted volume often leaves its empty mount directory behind.
  if (drive->root.mustBeMounted && !IsMountPoint(drive->root.hostRoot)) return FsError::NoMedium;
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
                                                         std::size_t count) const {
  const std::vector<std::string> part(parsed.components.begin(),
                                      parsed.components.begin() + static_cast<long>(count));
  // The common case, a directory spelt as on disk: one stat settles it, and shows the
  // drive's root to be a directory as well.
  if (std::string direct = DirectHostPath(parsed, count); !direct.empty()) {
    struct stat info;
    if (stat(direct.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
      return HostLocation{std::move(direct), part};
    }
  }
  FsResult<std::string> root = DriveHostRoot(parsed);
  if (!root) return root.error;
  FsResult<HostLocation> location = ResolveComponents(root.value, part);
  if (!location) return location.error;
  struct stat info;
  if (stat(location.value.hostPath.c_str(), &info) != 0) return ErrorFromErrno(errno);
  if (!S_ISDIR(info.st_mode)) return FsError::NotADirectory;
  return location;
}

FsResult<HostLocation> LinuxFileSystem::ResolveDirectory(std::string_view path) const {
  FsResult<ParsedPath> parsed = Parse(path);
  if (!parsed) return parsed.error;
  // A directory name is used as it stands; a wildcard in it cannot name one directory.
  for (const std::string& part : parsed.value.components) {
    if (HasWildcards(part)) return FsError::InvalidName;
  }
  return ResolveDirectory(parsed.value, parsed.value.components.size());
}

FsError LinuxFileSystem::ChangeDirectory(std::string_view path) {
  FsResult<HostLocation> location = ResolveDirectory(path);
  if (!location) return location.error;
  // Windows needs the right to pass through a directory to make it current; so do we.
  if (access(location.value.hostPath.c_str(), X_OK) != 0) return ErrorFromErrno(errno);
  const FsResult<ParsedPath> parsed = Parse(path);
  FindDrive(parsed.value.drive)->current = std::move(location.value.components);
  return FsError::None;
}

FsResult<std::string> LinuxFileSystem::FullDirectoryPath(std::string_view path) const {
  FsResult<HostLocation> location = ResolveDirectory(path);
  if (!location) return location.error;
  return FormatDrivePath(Parse(path).value.drive, location.value.components);
}

FsResult<bool> LinuxFileSystem::FindFile(std::string_view nameOrPattern) const {
  FsResult<ParsedPath> parsed = Parse(nameOrPattern);
  if (!parsed) return parsed.error;
  const ParsedPath& path = parsed.value;
  if (path.components.empty() || path.endsWithSeparator || WildcardInDirectoryPart(path)) {
    return false;
  }
  // A plain name spelt as on disk: once it is there, its directory is too, and the answer
  // is whether it is shown.
  const std::string& last = path.components.back();
  if (!HasWildcards(last)) {
    if (const std::string directory = DirectHostPath(path, path.components.size() - 1);
        !directory.empty()) {
      struct stat info;
      if (lstat(JoinHost(directory, last).c_str(), &info) == 0) {
        return IsShownEntry(directory, last, EntryKind::File);
      }
    }
  }
  FsResult<HostLocation> directory = ResolveDirectory(path, path.components.size() - 1);
  if (directory.error == FsError::NotFound || directory.error == FsError::NotADirectory) {
    return false;
  }
  if (!directory) return directory.error;
  FsResult<std::vector<std::string>> files =
      MatchingFiles(directory.value.hostPath, path.components.back(), true);
  if (!files) return files.error;
  return !files.value.empty();
}

FsResult<std::string> LinuxFileSystem::ResolveSingleFile(std::string_view name) const {
  FsResult<ParsedPath> parsed = Parse(name);
  if (!parsed) return parsed.error;
  const ParsedPath& path = parsed.value;
  // A pattern is never taken for the one file it happens to match.
  for (const std::string& part : path.components) {
    if (HasWildcards(part)) return FsError::InvalidName;
  }
  if (path.components.empty() || path.endsWithSeparator) return FsError::NotAFile;
  // A name spelt as on disk: its lstat shows the drive's root to be a directory as well.
  if (std::string direct = DirectHostPath(path, path.components.size()); !direct.empty()) {
    struct stat info;
    if (lstat(direct.c_str(), &info) == 0) return direct;
  }
  FsResult<std::string> root = DriveHostRoot(path);
  if (!root) return root.error;
  FsResult<HostLocation> location = ResolveComponents(root.value, path.components);
  if (!location) return location.error;
  return std::move(location.value.hostPath);
}

FsResult<std::uint64_t> LinuxFileSystem::FileLength(std::string_view name) const {
  // A name spelt as on disk is measured by one stat.
  if (FsResult<ParsedPath> parsed = Parse(name); parsed && IsSingleFileName(parsed.value)) {
    const std::string direct = DirectHostPath(parsed.value, parsed.value.components.size());
    struct stat info;
    if (!direct.empty() && stat(direct.c_str(), &info) == 0) {
      if (!S_ISREG(info.st_mode)) return FsError::NotAFile;
      return static_cast<std::uint64_t>(info.st_size);
    }
  }
  FsResult<std::string> host = ResolveSingleFile(name);
  if (!host) return host.error;
  struct stat info;
  if (stat(host.value.c_str(), &info) != 0) return ErrorFromErrno(errno);
  if (!S_ISREG(info.st_mode)) return FsError::NotAFile;
  return static_cast<std::uint64_t>(info.st_size);
}

FsResult<std::unique_ptr<InputFile>> LinuxFileSystem::OpenForReading(std::string_view name) const {
  FsResult<std::string> host = ResolveSingleFile(name);
  if (!host) return host.error;
  return PosixInputFile::Open(host.value);
}

FsResult<std::vector<std::string>> LinuxFileSystem::ListDirectories(
    std::string_view directory) const {
  FsResult<HostLocation> location = ResolveDirectory(directory);
  if (!location) return location.error;
  FsResult<std::vector<std::string>> names = ReadDirectoryNames(location.value.hostPath);
  if (!names) return names.error;
  std::vector<std::string> shown;
  for (std::string& name : names.value) {
    if (IsShownEntry(location.value.hostPath, name, EntryKind::Directory)) {
      shown.push_back(std::move(name));
    }
  }
  SortIgnoringCase(shown);
  return shown;
}

FsResult<std::vector<std::string>> LinuxFileSystem::ListFiles(std::string_view directory,
                                                              std::string_view pattern) const {
  if (pattern.find_first_of(std::string_view("\\/\0", 3)) != std::string_view::npos) {
    return FsError::InvalidName;
  }
  FsResult<HostLocation> location = ResolveDirectory(directory);
  if (!location) return location.error;
  FsResult<std::vector<std::string>> files = MatchingFiles(location.value.hostPath, pattern, false);
  if (!files) return files.error;
  SortIgnoringCase(files.value);
  return files;
}

bool LinuxFileSystem::IsWritableDirectory(std::string_view directory) const {
  FsResult<HostLocation> location = ResolveDirectory(directory);
  return location && access(location.value.hostPath.c_str(), W_OK | X_OK) == 0;
}

FsError LinuxFileSystem::ReplaceFile(std::string_view path, std::string_view bytes) {
  FsResult<ParsedPath> parsed = Parse(path);
  if (!parsed) return parsed.error;
  const ParsedPath& target = parsed.value;
  for (const std::string& part : target.components) {
    if (HasWildcards(part)) return FsError::InvalidName;
  }
  if (target.components.empty() || target.endsWithSeparator) return FsError::NotAFile;
  FsResult<HostLocation> directory = ResolveDirectory(target, target.components.size() - 1);
  if (!directory) return directory.error;
  // An existing file keeps its on-disk spelling; a new one takes the name as given.
  FsResult<std::string> name = FindEntry(directory.value.hostPath, target.components.back());
  if (name.error == FsError::NotFound) {
    name = target.components.back();
  } else if (!name) {
    return name.error;
  }
  const std::string hostPath = JoinHost(directory.value.hostPath, name.value);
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
  FsResult<ParsedPath> located = LocateHostPath(hostPath);
  if (!located) return located.error;
  return FormatDrivePath(located.value.drive, located.value.components);
}

FsResult<std::string> LinuxFileSystem::ToHostPath(std::string_view drivePath) const {
  FsResult<ParsedPath> parsed = Parse(drivePath);
  if (!parsed) return parsed.error;
  const DriveState* drive = FindDrive(parsed.value.drive);
  return ResolveExistingPrefix(drive->root.hostRoot, parsed.value.components);
}

}  // namespace pagetally::fs
