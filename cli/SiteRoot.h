// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "platform/fs/FileSystem.h"

namespace pagetally::cli {

// Where a folder stands below the site root of --root: the names of the folders between
// them, or the reason the root cannot serve.
struct RootPlace {
  std::vector<std::string> folder;
  std::string error;  // a one-line reason for standard error; empty when the place is known
};

// `folder`, a drive path spelt as on disk, from the root folder `root` as the command line
// gave it (a host path). The root must be a folder that holds `folder` or is it.
RootPlace PlaceBelowRoot(fs::FileSystem& fileSystem, const std::string& root,
                         const std::string& folder);

}  // namespace pagetally::cli
