// SPDX-License-Identifier: MIT
#pragma once

// Cutting the bracketed label off a drive text ("d: [USBSTICK]" -> "d:"), as Drive_Change
// does it, with the two bracket positions it finds along the way.

#include <string>
#include <string_view>

namespace pagetally::ui {

struct DriveLabelCut {
  int iSeek1 = 0;  // 1-based position of the first "[", length + 1 when there is none
  int iSeek2 = 0;  // 1-based position of the last "]", 0 when there is none
  std::string text;
};

// The text is cut only when a "[" stands before its last character and a "]" after its
// first: what comes before the "[" and after the "]" is joined and its last character,
// the blank before the label, dropped. Otherwise the text stays whole.
DriveLabelCut CutDriveLabel(std::string_view driveText);

}  // namespace pagetally::ui
