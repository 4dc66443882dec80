// SPDX-License-Identifier: MIT
// The LinuxFileSystem calls that go to the host beside the drives' own lookups: replacing
// a file, making directories, and the files and folders that a command line names by host
// paths.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "platform/fs/AtomicFile.h"
#include "platform/fs/FileMatching.h"
#include "platform/fs/HostDirectory.h"
#include "platform/fs/HostPath.h"
#include "platform/fs/LinuxFileParts.h"
#include "platform/fs/LinuxFileSystem.h"

namespace pagetally::fs {

FsError LinuxFileSystem::ReplaceFile(std::string_view path, std::string_view bytes) {
  ForgetAnswers();
  FsResult<ParsedPath> parsed = Parse(path);
  if (!parsed) return parsed.error;
  const ParsedPath& target = parsed.value;
  if (linux_parts::WildcardIn(target, target.components.size())) return FsError::InvalidName;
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

FsError LinuxFileSystem::CreateDirectories(std::string_view directory) {
  ForgetAnswers();
  const FsResult<std::string> host = ToHostPath(directory);
  if (!host) return host.error;
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(host.value), error);
  return ErrorFromErrno(error.value());
}

HostFileLookup LinuxFileSystem::LookUpHostFile(std::string_view hostPath) const {
  namespace stdfs = std::filesystem;
  HostFileLookup lookup;
  const auto fail = [&lookup](FsError error, std::string reason) {
    lookup.error = error;
    lookup.hostReason = std::move(reason);
    return lookup;
  };
  const stdfs::path given(hostPath);
  std::error_code error;
  const stdfs::file_status status = stdfs::status(given, error);
  // A loop of links is named as such, not as a missing file, where a person named it.
  if (error == std::errc::too_many_symbolic_link_levels) {
    return fail(FsError::LinkLoop, error.message());
  }
  if (error && error != std::errc::no_such_file_or_directory) {
    return fail(ErrorFromErrno(error.value()), error.message());
  }
  if (!stdfs::exists(status))
    return fail(FsError::NotFound, std::string(Describe(FsError::NotFound)));
  if (!stdfs::is_regular_file(status)) {
    return fail(FsError::NotAFile, std::string(Describe(FsError::NotAFile)));
  }
  // As the directory stands on disk, links resolved, so that it lands on the drive that
  // holds it.
  const stdfs::path directory =
      stdfs::canonical(stdfs::absolute(given, error).parent_path(), error);
  if (error) return fail(ErrorFromErrno(error.value()), error.message());
  lookup.hostDirectory = directory.string();
  lookup.name = given.filename().string();
  return lookup;
}

FsError LinuxFileSystem::RemoveFile(std::string_view path) {
  ForgetAnswers();
  const FsResult<std::string> host = ResolveSingleFile(path);
  if (!host) return host.error;
  return unlink(host.value.c_str()) == 0 ? FsError::None : ErrorFromErrno(errno);
}

std::string LinuxFileSystem::WhyNotReadable(std::string_view name) const {
  const FsResult<std::string> host = ResolveSingleFile(name);
  struct stat info;
  // Only an ordinary file is opened: opening a device can have effects of its own.
  if (!host || stat(host.value.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
  const int fd = open(host.value.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd >= 0) {
    close(fd);
    return {};
  }
  return std::strerror(errno);
}

FsResult<std::string> LinuxFileSystem::AbsoluteHostPath(std::string_view hostPath) const {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(hostPath, error);
  if (error) return ErrorFromErrno(error.value());
  return absolute.lexically_normal().string();
}

}  // namespace pagetally::fs
