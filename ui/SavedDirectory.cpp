// SPDX-License-Identifier: MIT
#include "ui/SavedDirectory.h"

#include "platform/fs/DrivePath.h"

namespace pagetally::ui {

using fs::IsSeparator;
using fs::NamesDrive;
using fs::SameDriveLetter;

std::vector<std::string> DirectoryCandidates(std::string_view saved, std::string_view shownDrive) {
  std::vector<std::string> candidates;
  // The drive list could not show the saved drive: the lists stay where they started.
  if (NamesDrive(saved) && !SameDriveLetter(saved, shownDrive)) return candidates;
  if (!saved.empty()) candidates.emplace_back(saved);
  std::string_view rest = saved;
  const auto dropTrailingSeparators = [&rest] {
    while (!rest.empty() && IsSeparator(rest.back())) rest.remove_suffix(1);
  };
  for (;;) {
    dropTrailingSeparators();
    const std::size_t cut = rest.find_last_of("\\/");
    if (cut == std::string_view::npos) break;
    rest = rest.substr(0, cut);
    dropTrailingSeparators();
    if (rest.empty()) break;
    // "C:" alone would mean the drive's current directory; its root is "C:\".
    if (fs::IsBareDrive(rest)) {
      candidates.push_back(std::string(rest) + '\\');
      break;
    }
    candidates.emplace_back(rest);
  }
  if (!shownDrive.empty()) candidates.push_back(std::string(1, shownDrive[0]) + ":\\");
  return candidates;
}

}  // namespace pagetally::ui
