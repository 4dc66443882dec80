// SPDX-License-Identifier: MIT
#include "ui/DriveLabelCut.h"

namespace pagetally::ui {

DriveLabelCut CutDriveLabel(std::string_view driveText) {
  const int length = static_cast<int>(driveText.size());
  DriveLabelCut cut;
  cut.iSeek1 = 1;
  while (cut.iSeek1 <= length && driveText[cut.iSeek1 - 1] != '[') ++cut.iSeek1;
  cut.iSeek2 = length;
  while (cut.iSeek2 >= 1 && driveText[cut.iSeek2 - 1] != ']') --cut.iSeek2;

  cut.text = std::string(driveText);
  if (cut.iSeek1 < length && cut.iSeek2 > 1) {
    cut.text = std::string(driveText.substr(0, cut.iSeek1 - 1)) +
               std::string(driveText.substr(cut.iSeek2));
    // A text that the drive list gives keeps at least "x: " here; any other may not.
    if (!cut.text.empty()) cut.text.pop_back();
  }
  return cut;
}

}  // namespace pagetally::ui
