// SPDX-License-Identifier: MIT
#include "platform/fs/MappedInputFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace pagetally::fs {

MappedInputFile::~MappedInputFile() {
  Unmap();
}

void MappedInputFile::Unmap() {
  if (mapping_ == nullptr) return;
  guard_.Unwatch();
  munmap(mapping_, mappedLength_);
  mapping_ = nullptr;
  mappedLength_ = 0;
}

bool MappedInputFile::Lend(std::uint64_t from, FileWindow& window) {
  Unmap();
  if (!guard_.Usable()) return false;
  // The length is asked each time: a file that shrank since the last window ends there.
  struct stat info;
  if (fstat(fd(), &info) != 0) return false;
  const auto length = static_cast<std::uint64_t>(info.st_size);
  if (from >= length) {
    window = FileWindow{nullptr, length, length};
    return true;
  }
  static const auto pageSize = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
  const std::uint64_t begin = from - from % pageSize;
  const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(windowSize_, length - begin));
  // No MAP_POPULATE: on a warm cache the faults map the page cache's large folios many
  // pages at a time, which costs less than populating the window page by page.
  void* mapping = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd(), static_cast<off_t>(begin));
  if (mapping == MAP_FAILED) return false;
  guard_.Watch(mapping, size);
  mapping_ = mapping;
  mappedLength_ = size;
  // A cold file is read ahead the further for it.
  madvise(mapping, size, MADV_SEQUENTIAL);
  window = FileWindow{static_cast<const char*>(mapping), begin, begin + size};
  return true;
}

}  // namespace pagetally::fs
