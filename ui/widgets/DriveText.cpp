// SPDX-License-Identifier: MIT
#include "ui/widgets/DriveText.h"

#include "platform/fs/DrivePath.h"

namespace pagetally::widgets {

// Puts the lowered letter first, ahead of any bracketed label, so DriveListBox::SetDrive, which
// reads one character, accepts the text back.
std::string DriveText(const fs::Drive& drive) {
  std::string text;
  text += fs::LowerDriveLetter(drive.letter);
  text += ':';
  if (!drive.label.empty()) {
    text += " [";
    text += drive.label;
    text += ']';
  }
  return text;
}

}  // namespace pagetally::widgets
