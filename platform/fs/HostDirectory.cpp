#include "platform/fs/HostDirectory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/fs/NameFolding.h"

namespace pagetally::fs {

namespace {

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

bool Exists(const std::string& hostPath) {
  struct stat info;
  return lstat(hostPath.c_str(), &info) == 0;
}

}  // namespace

FsError ErrorFromErrno(int error) {
  switch (error) {
    case 0:
      return FsError::None;
    case ENOENT:
    case ELOOP:  // a loop of links leads nowhere
      return FsError::NotFound;
    case ENOTDIR:
      return FsError::NotADirectory;
    case EACCES:
    case EPERM:
    case EROFS:
      return FsError::AccessDenied;
    case ENAMETOOLONG:
    case EILSEQ:
      return FsError::InvalidName;
    case ENOMEDIUM:
    case ENODEV:
    case ENXIO:
      return FsError::NoMedium;
    case EISDIR:
      return FsError::NotAFile;
    default:
      return FsError::IoError;
  }
}

std::string JoinHost(std::string_view directory, std::string_view name) {
  std::string path(directory);
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

FsResult<std::vector<std::string>> ReadDirectoryNames(const std::string& hostDirectory) {
  std::unique_ptr<DIR, DirCloser> dir(opendir(hostDirectory.c_str()));
  if (!dir) return ErrorFromErrno(errno);
  std::vector<std::string> names;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir.get());
    if (entry == nullptr) {
      if (errno != 0) return ErrorFromErrno(errno);
      break;
    }
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    names.emplace_back(entry->d_name);
  }
  return names;
}

FsResult<std::string> FindEntry(const std::string& hostDirectory, std::string_view name) {
  if (Exists(JoinHost(hostDirectory, name))) return std::string(name);
  FsResult<std::vector<std::string>> names = ReadDirectoryNames(hostDirectory);
  if (!names) return names.error;
  const std::string wanted = FoldName(name);
  const std::string* best = nullptr;
  for (const std::string& candidate : names.value) {
    if (FoldName(candidate) != wanted) continue;
    if (best == nullptr || candidate < *best) best = &candidate;
  }
  if (best == nullptr) return FsError::NotFound;
  return *best;
}

FsResult<HostLocation> ResolveComponents(const std::string& hostRoot,
                                         const std::vector<std::string>& components) {
  HostLocation location;
  location.hostPath = hostRoot;
  // The common case: the path is spelt as on disk, and one lstat settles it.
  std::string direct = hostRoot;
  for (const std::string& part : components) direct = JoinHost(direct, part);
  if (Exists(direct)) {
    location.hostPath = std::move(direct);
    location.components = components;
    return location;
  }
  for (std::size_t i = 0; i < components.size(); ++i) {
    FsResult<std::string> found = FindEntry(location.hostPath, components[i]);
    if (!found) return found.error;
    location.hostPath = JoinHost(location.hostPath, found.value);
    location.components.push_back(std::move(found.value));
    if (i + 1 < components.size()) {
      struct stat info;
      if (stat(location.hostPath.c_str(), &info) != 0) return ErrorFromErrno(errno);
      if (!S_ISDIR(info.st_mode)) return FsError::NotADirectory;
    }
  }
  return location;
}

FsResult<std::string> ResolveExistingPrefix(const std::string& hostRoot,
                                            const std::vector<std::string>& components) {
  std::string path = hostRoot;
  std::size_t i = 0;
  for (; i < components.size(); ++i) {
    FsResult<std::string> found = FindEntry(path, components[i]);
    if (found.error == FsError::NotFound || found.error == FsError::NotADirectory) break;
    if (!found) return found.error;
    path = JoinHost(path, found.value);
  }
  for (; i < components.size(); ++i) path = JoinHost(path, components[i]);
  return path;
}

}  // namespace pagetally::fs
