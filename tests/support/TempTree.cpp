// SPDX-License-Identifier: MIT
#include "tests/support/TempTree.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace pagetally::testsupport {

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path) {
  throw std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

void MakeDirectories(const std::string& path) {
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) Fail("mkdir", prefix);
    if (slash == std::string::npos) break;
  }
}

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
  remove(path);  // keep going past a failure; a leftover is only a nuisance
  return 0;
}

}  // namespace

TempTree::TempTree() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/pagetally-test-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) Fail("mkdtemp", pattern);
  root_ = pattern;
}

TempTree::~TempTree() {
  nftw(root_.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string TempTree::HostPath(std::string_view relative) const {
  if (relative.empty()) return root_;
  return root_ + "/" + std::string(relative);
}

void TempTree::WriteFile(std::string_view relative, std::string_view bytes) const {
  const std::string path = HostPath(relative);
  const std::size_t slash = path.rfind('/');
  if (slash > root_.size()) MakeDirectories(path.substr(0, slash));
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Fail("open", path);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      close(fd);
      Fail("write", path);
    }
    done += static_cast<std::size_t>(n);
  }
  close(fd);
}

void TempTree::MakeDirectory(std::string_view relative) const {
  MakeDirectories(HostPath(relative));
}

std::unique_ptr<fs::LinuxFileSystem> MakeFileSystem(const TempTree& c,
                                                    std::string_view currentRelative,
                                                    const std::vector<ExtraDrive>& more) {
  std::vector<fs::DriveRoot> roots{{c.root(), "", false}};
  for (const ExtraDrive& drive : more) roots.push_back({drive.tree->root(), drive.label, false});
  return std::make_unique<fs::LinuxFileSystem>(std::move(roots), c.HostPath(currentRelative));
}

}  // namespace pagetally::testsupport
