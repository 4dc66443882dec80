// SPDX-License-Identifier: MIT
#pragma once

// Where the running program lives on the host.

#include <string>

#include "platform/fs/FsError.h"

namespace pagetally::fs {

// The host directory that holds the running executable ("/opt/pagetally/bin").
FsResult<std::string> ApplicationDirectory();

}  // namespace pagetally::fs
