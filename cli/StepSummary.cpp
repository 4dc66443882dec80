// SPDX-License-Identifier: MIT
#include "cli/StepSummary.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace pagetally::cli {

std::string AppendStepSummary(const char* path, const std::function<void(std::ostream&)>& write) {
  if (path == nullptr || *path == '\0') return {};
  std::ofstream file(path, std::ios::binary | std::ios::app);
  const auto failed = [path] {
    // Read before the message is built, since the allocations there may change errno.
    const int error = errno;
    return "cannot append the summary to '" + std::string(path) +
           "': " + (error != 0 ? std::strerror(error) : "write error");
  };
  if (!file) return failed();
  write(file);
  // Pushes the buffer out now, so that a full disk shows in the check below and does not pass
  // unseen in the destructor.
  file.flush();
  if (!file) return failed();
  return {};
}

}  // namespace pagetally::cli
