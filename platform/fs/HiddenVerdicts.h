// SPDX-License-Identifier: MIT
#pragma once

// Whether files are marked hidden or system, remembered by file identity for the whole
// process: a site run looks at the same few shared files from every page and every thread,
// and each look would otherwise read the file's extended attribute again. Setting an
// attribute changes the file's last-change time, so a file of an identity seen before has
// the attributes that it had then (once it has settled: SettledIdentity.h).

#include <string>

#include "platform/fs/FileSystem.h"

namespace pagetally::fs {

// IsHiddenOrSystem(hostPath) for the file at `hostPath`, whose identity a stat has just
// seen to be `identity`.
bool IsHiddenOrSystemSeen(const std::string& hostPath, const FileIdentity& identity);

}  // namespace pagetally::fs
