// SPDX-License-Identifier: MIT
#pragma once

// Replacing a file's contents so that a failure at any point leaves the old file whole:
// the bytes go to a new file in the same directory, are flushed to the disk, and the new
// file is renamed over the old one. On failure the new file is removed again.

#include <string>
#include <string_view>

#include "platform/fs/FsError.h"

namespace pagetally::fs {

FsError ReplaceFileAtomically(const std::string& hostPath, std::string_view bytes);

}  // namespace pagetally::fs
