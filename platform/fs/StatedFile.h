// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace pagetally::fs {

// A regular file as a stat saw it (links followed).
struct StatedFile {
  std::uint64_t device = 0;
  std::uint64_t length = 0;
};

}  // namespace pagetally::fs
