// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "platform/fs/FileSystem.h"

namespace pagetally::widgets {

// The text that the drive list shows for a drive: "c:" for a drive without a label,
// "d: [USBSTICK]" for a labelled one. The label is used byte for byte.
std::string DriveText(const fs::Drive& drive);

}  // namespace pagetally::widgets
