// SPDX-License-Identifier: MIT
#include "tests/support/FaultyFileSystem.h"

#include "platform/fs/DrivePath.h"

namespace pagetally::testsupport {

using fs::FsError;
using fs::FsResult;

namespace {

// Whether host path `path` is `target` or lies inside it.
bool IsAtOrBelow(std::string_view path, std::string_view target) {
  // substr stops at the end of a short path, so a path shorter than the target compares unequal
  // here and never reaches the index below.
  if (path.substr(0, target.size()) != target) return false;
  // The match must end at a component boundary: with target "/t/a", "/t/a/x" is inside and "/t/ab"
  // is not. The root is an exception because it already ends in its slash: for "/etc" the
  // character after the match is 'e'.
  return path.size() == target.size() || path[target.size()] == '/' || target == "/";
}

}  // namespace

void FaultyFileSystem::Refuse(std::string_view path) {
  // Resolved once, against the drive and directory current at this call, so a later change of
  // directory does not move the target. A name that does not resolve adds no fault.
  FsResult<std::string> host = inner_.ToHostPath(path);
  if (host) refused_.push_back(std::move(host.value));
}

// Kept apart from the refused paths, since these are matched exactly and only by the calls that
// ask IsVanished.
void FaultyFileSystem::VanishAfterFind(std::string_view name) {
  FsResult<std::string> host = inner_.ToHostPath(name);
  if (host) vanished_.push_back(std::move(host.value));
}

void FaultyFileSystem::RemoveDrive(char letter) {
  // Lower case is the form ChangeDrive looks up, so 'D' and 'd' remove the same drive.
  removedDrives_.insert(fs::LowerDriveLetter(letter));
}

// Called by the overrides that take a drive path, before they forward anything. The order decides
// which failure wins: a removed drive gives NoMedium even for a refused path.
FsError FaultyFileSystem::Fault(std::string_view operation, std::string_view path) const {
  // Recorded before any check, so that calls() lists failed calls too.
  if (keepCalls_) calls_.push_back(std::string(operation) + " " + std::string(path));
  const char letter = fs::DriveLetterPrefix(path);
  // A path with no drive letter belongs to the current drive, so relative names fail as well once
  // that drive is removed.
  if (removedDrives_.count(letter != 0 ? letter : inner_.CurrentDrive()) != 0) {
    return FsError::NoMedium;
  }
  if (refused_.empty()) return FsError::None;
  const FsResult<std::string> host = inner_.ToHostPath(path);
  // A name with no host path cannot match a target. It is forwarded, and the inner file system
  // answers for it in its own way.
  if (!host) return FsError::None;
  for (const std::string& target : refused_) {
    if (IsAtOrBelow(host.value, target)) return FsError::AccessDenied;
  }
  return FsError::None;
}

bool FaultyFileSystem::IsVanished(std::string_view name) const {
  if (vanished_.empty()) return false;
  const FsResult<std::string> host = inner_.ToHostPath(name);
  for (const std::string& target : vanished_) {
    // Equality, not IsAtOrBelow: a vanished name takes nothing below it along.
    if (host && host.value == target) return true;
  }
  return false;
}

FsError FaultyFileSystem::ChangeDrive(std::string_view text) {
  // Records its call itself, because Fault would read the argument as a path, while here its first
  // character is the drive letter.
  if (keepCalls_) calls_.push_back("ChangeDrive " + std::string(text));
  // The empty check must come first, as front() needs a character. Empty text goes on to the inner
  // file system.
  if (!text.empty() && removedDrives_.count(fs::LowerDriveLetter(text.front())) != 0) {
    return FsError::NoMedium;
  }
  return inner_.ChangeDrive(text);
}

FsError FaultyFileSystem::ChangeDirectory(std::string_view path) {
  // A fault returns before the inner call, so the current directory stays as it was.
  if (const FsError fault = Fault("ChangeDirectory", path); fault != FsError::None) return fault;
  return inner_.ChangeDirectory(path);
}

FsResult<std::string> FaultyFileSystem::FullDirectoryPath(std::string_view path) const {
  if (const FsError fault = Fault("FullDirectoryPath", path); fault != FsError::None) {
    return fault;
  }
  return inner_.FullDirectoryPath(path);
}

FsResult<bool> FaultyFileSystem::FindFile(std::string_view nameOrPattern) const {
  // Vanished names are not checked here, which is what lets a search succeed and the following
  // open fail.
  if (const FsError fault = Fault("FindFile", nameOrPattern); fault != FsError::None) {
    return fault;
  }
  return inner_.FindFile(nameOrPattern);
}

FsResult<std::uint64_t> FaultyFileSystem::FileLength(std::string_view name) const {
  if (const FsError fault = Fault("FileLength", name); fault != FsError::None) return fault;
  // Asked after Fault, so a name both refused and vanished gives AccessDenied, not NotFound.
  if (IsVanished(name)) return FsError::NotFound;
  return inner_.FileLength(name);
}

FsResult<std::unique_ptr<fs::InputFile>> FaultyFileSystem::OpenForReading(
    std::string_view name) const {
  if (const FsError fault = Fault("OpenForReading", name); fault != FsError::None) return fault;
  if (IsVanished(name)) return FsError::NotFound;
  return inner_.OpenForReading(name);
}

FsResult<std::string> FaultyFileSystem::ResolveFilePath(std::string_view name) const {
  if (const FsError fault = Fault("ResolveFilePath", name); fault != FsError::None) return fault;
  if (IsVanished(name)) return FsError::NotFound;
  return inner_.ResolveFilePath(name);
}

FsResult<fs::FileLocation> FaultyFileSystem::LocateFile(std::string_view name) const {
  if (const FsError fault = Fault("LocateFile", name); fault != FsError::None) return fault;
  if (IsVanished(name)) return FsError::NotFound;
  return inner_.LocateFile(name);
}

std::optional<fs::SeenFile> FaultyFileSystem::SeenInSession(std::string_view name) const {
  // The result has no place for an error, so both kinds of failure become "not seen".
  if (Fault("SeenInSession", name) != FsError::None || IsVanished(name)) return std::nullopt;
  return inner_.SeenInSession(name);
}

FsResult<std::vector<std::string>> FaultyFileSystem::ListDirectories(
    std::string_view directory) const {
  if (const FsError fault = Fault("ListDirectories", directory); fault != FsError::None) {
    return fault;
  }
  return inner_.ListDirectories(directory);
}

FsResult<std::vector<std::string>> FaultyFileSystem::ListFiles(std::string_view directory,
                                                               std::string_view pattern) const {
  // Only the directory is checked and recorded. A file refused by itself is still listed; a
  // refused directory, or one inside it, fails the whole call.
  if (const FsError fault = Fault("ListFiles", directory); fault != FsError::None) return fault;
  return inner_.ListFiles(directory, pattern);
}

FsResult<std::vector<std::string>> FaultyFileSystem::ListFileCandidates(
    std::string_view directory, std::string_view pattern) const {
  if (const FsError fault = Fault("ListFileCandidates", directory); fault != FsError::None) {
    return fault;
  }
  return inner_.ListFileCandidates(directory, pattern);
}

bool FaultyFileSystem::IsWritableDirectory(std::string_view directory) const {
  // A fault answers false without asking the inner file system.
  return Fault("IsWritableDirectory", directory) == FsError::None &&
         inner_.IsWritableDirectory(directory);
}

FsError FaultyFileSystem::CreateDirectories(std::string_view directory) {
  if (const FsError fault = Fault("CreateDirectories", directory); fault != FsError::None) {
    return fault;
  }
  return inner_.CreateDirectories(directory);
}

fs::HostFileLookup FaultyFileSystem::LookUpHostFile(std::string_view hostPath) const {
  // The argument is a host path already, so Fault, which resolves drive paths, is not used.
  // Removed drives and vanished names have no effect on this lookup.
  fs::HostFileLookup lookup = inner_.LookUpHostFile(hostPath);
  if (keepCalls_) calls_.push_back("LookUpHostFile " + std::string(hostPath));
  if (!lookup.ok()) return lookup;
  // As on the host, a refused file is still seen, but nothing in a refused directory is.
  for (const std::string& target : refused_) {
    // The directory is compared, not the file: refusing "/t/a/x.gif" leaves a lookup that ends in
    // "/t/a" alone, while refusing "/t/a" or "/t" denies it.
    if (IsAtOrBelow(lookup.hostDirectory, target)) {
      return {FsError::AccessDenied, std::string(fs::Describe(FsError::AccessDenied)), "", ""};
    }
  }
  return lookup;
}

FsError FaultyFileSystem::ReplaceFile(std::string_view path, std::string_view bytes) {
  if (const FsError fault = Fault("ReplaceFile", path); fault != FsError::None) return fault;
  // Comes after Fault, so a refused path still gives AccessDenied while replacing is set to fail.
  if (failReplace_) return FsError::IoError;
  return inner_.ReplaceFile(path, bytes);
}

}  // namespace pagetally::testsupport
