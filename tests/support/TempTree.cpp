// SPDX-License-Identifier: MIT
#include "tests/support/TempTree.h"

#include <dirent.h>
#include <fcntl.h>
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

// Makes each prefix from the top down. The search starts at 1 so that the leading slash gives no
// empty prefix: "/tmp/t/a" makes "/tmp", "/tmp/t", then, when no slash is left, the whole path.
// Prefixes that exist already are passed over.
void MakeDirectories(const std::string& path) {
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) Fail("mkdir", prefix);
    if (slash == std::string::npos) break;
  }
}

// Removes everything in the open directory `fd`, which it closes, relative to it: a tree
// deeper than any whole path the system takes goes as well. A failure is passed over; a
// leftover is only a nuisance.
void RemoveContents(int fd) {
  // On success the stream owns `fd`, and closedir below closes both; only a failure leaves it to
  // be closed by hand.
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    close(fd);
    return;
  }
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    // Without flags this removes files and symbolic links but no directories, so a directory falls
    // through to be opened and emptied.
    if (unlinkat(fd, name.c_str(), 0) == 0) continue;
    // O_NOFOLLOW keeps the removal inside the tree: a link is never entered, whatever it points
    // to.
    const int below = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (below < 0) continue;
    // The call empties and closes `below`; only then can the directory itself be removed, as it
    // must be empty.
    RemoveContents(below);
    unlinkat(fd, name.c_str(), AT_REMOVEDIR);
  }
  closedir(dir);
}

}  // namespace

TempTree::TempTree()
    : TempTree([] {
        const char* tmp = std::getenv("TMPDIR");
        return std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp");
      }()) {}

TempTree::TempTree(const std::string& parent) {
  std::string pattern = parent + "/pagetally-test-XXXXXX";
  // mkdtemp replaces the X's in place, so `pattern` holds the real name afterwards. `parent` must
  // exist already.
  if (mkdtemp(pattern.data()) == nullptr) Fail("mkdtemp", pattern);
  root_ = pattern;
}

TempTree::~TempTree() {
  const int fd = open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
  if (fd >= 0) RemoveContents(fd);
  rmdir(root_.c_str());
}

std::string TempTree::HostPath(std::string_view relative) const {
  if (relative.empty()) return root_;
  return root_ + "/" + std::string(relative);
}

void TempTree::WriteFile(std::string_view relative, std::string_view bytes) const {
  const std::string path = HostPath(relative);
  constexpr int kFlags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
  int fd = open(path.c_str(), kFlags, 0644);
  // The directories above are made only when they are missing: fuzz targets rewrite their
  // files for every input.
  if (const std::size_t slash = path.rfind('/');
      fd < 0 && errno == ENOENT && slash > root_.size()) {
    // A slash beyond the root's length means a directory lies between: "img/a.gif" gets "img"
    // made, while "a.gif" has its slash right at root_.size() and goes straight to the failure.
    MakeDirectories(path.substr(0, slash));
    fd = open(path.c_str(), kFlags, 0644);
  }
  if (fd < 0) Fail("open", path);
  std::size_t done = 0;
  while (done < bytes.size()) {
    // A write may take fewer bytes than asked, so the loop goes on from `done`.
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
  // Drives are lettered by their order here, so `c` must come first.
  std::vector<fs::DriveRoot> roots{{c.root(), "", false}};
  for (const ExtraDrive& drive : more) roots.push_back({drive.tree->root(), drive.label, false});
  return std::make_unique<fs::LinuxFileSystem>(std::move(roots), c.HostPath(currentRelative));
}

}  // namespace pagetally::testsupport
