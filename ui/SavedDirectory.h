// SPDX-License-Identifier: MIT
#pragma once

// Helpers for restoring the directory that the settings file names.

#include <string>
#include <string_view>
#include <vector>

namespace pagetally::ui {

// The directories to try, in order, for a saved directory that may no longer exist: the
// directory itself, each of its parents up to its drive's root, then the root of the
// drive that the drive list shows. An empty saved directory names nothing of its own.
// None for a directory on another drive than the shown one: that drive could not be
// selected, and the lists stay where they started.
std::vector<std::string> DirectoryCandidates(std::string_view saved, std::string_view shownDrive);

}  // namespace pagetally::ui
