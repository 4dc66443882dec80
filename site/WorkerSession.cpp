// SPDX-License-Identifier: MIT
#include "site/WorkerSession.h"

namespace pagetally::site {

WorkerSession::WorkerSession(fs::FileSystem& fileSystem, scan::MemoryBudget& memory,
                             std::size_t mostBytes)
    : fs_(fileSystem), memory_(memory), mostBytes_(mostBytes), hold_(memory.TryTake(0)) {
  session_.emplace(fs_);
}

void WorkerSession::BeforePage() {
  const std::uint64_t bytes = fs_.LookupSessionBytes();
  if (bytes <= hold_.bytes()) return;
  // A session is a cache: it grows only into what leaves the budget's spare free for
  // the memory that the scans cannot do without.
  const std::uint64_t wanted = (bytes + kStepBytes - 1) / kStepBytes * kStepBytes;
  if (bytes <= mostBytes_ && hold_.TryGrow(wanted - hold_.bytes(), memory_.CacheSpare())) return;
  session_.reset();
  session_.emplace(fs_);
  hold_.Release();
}

}  // namespace pagetally::site
