// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "platform/fs/FileSystem.h"

namespace pagetally::cli {

// Why the scan could not use `document`, a bare name in the current directory that the
// report showed absent: its name, the file search, or the open or length query, as the
// file system answers them now.
std::string WhyDocumentIsUnusable(const fs::FileSystem& fileSystem, std::string_view document);

}  // namespace pagetally::cli
