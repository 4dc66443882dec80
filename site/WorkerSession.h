// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/fs/FileSystem.h"
#include "platform/fs/LookupSession.h"
#include "scan/MemoryBudget.h"

namespace pagetally::site {

// A site worker's lookup session, kept from page to page so that each folder and shared
// file is looked at once per worker, and held in the run's memory budget like the other
// caches of the run: what the session holds is taken from the budget as it grows (in
// steps, so that the budget's lock is taken a few times per session, not once per page).
// A session past `mostBytes`, or one that the budget has no room for, starts afresh.
class WorkerSession {
 public:
  // The step in which the session's bytes are taken.
  static constexpr std::uint64_t kStepBytes = std::uint64_t{256} << 10;

  WorkerSession(fs::FileSystem& fileSystem, scan::MemoryBudget& memory, std::size_t mostBytes);
  WorkerSession(const WorkerSession&) = delete;
  WorkerSession& operator=(const WorkerSession&) = delete;

  // Before each page: counts what the session holds now, or starts it afresh.
  void BeforePage();
  // Gives back what the session holds of the budget, for a worker about to wait for
  // memory: workers wait holding none of it, so that they never wait on each other. The
  // session goes on; its bytes are taken again before the next page.
  void LetGo() { hold_.Release(); }
  // The bytes of the budget that the session holds.
  std::uint64_t HeldBytes() const { return hold_.bytes(); }

 private:
  fs::FileSystem& fs_;
  scan::MemoryBudget& memory_;
  const std::size_t mostBytes_;
  std::optional<fs::LookupSession> session_;
  scan::MemoryBudget::Hold hold_;
};

}  // namespace pagetally::site
