// SPDX-License-Identifier: MIT
#include "ui/ControlLayout.h"

#include "ui/Addresses.h"

namespace pagetally::ui {
namespace {

// Holds the design of every control in one constant table and finds a control's row by using its
// ControlId as the index. The rows must therefore follow the enum's order: two swapped rows would
// give each control the other's place and text. Nothing is searched or checked when a row is
// looked up.
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kCentred = Qt::AlignHCenter | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
// Captions sit at the top of their box, as a label's text does.
constexpr Qt::Alignment kCaptionCentred = Qt::AlignHCenter | Qt::AlignTop;
constexpr Qt::Alignment kCaptionRight = Qt::AlignRight | Qt::AlignTop;

}  // namespace

const std::array<ControlDesign, kControlCount>& ControlTable() {
  using enum ControlId;
  // Built at the first call and kept until exit. It stores bare pointers, so HomeUrl() and
  // ContactAddress() must return text that outlives it. A row too few would still compile and
  // leave an empty last row; a row too many would not.
  static const std::array<ControlDesign, kControlCount> table = {{
      {DriveCap, "DriveCap", 120, 120, 2775, 255, "Label1", kCaptionCentred, false, false},
      {Drive, "Drive", 120, 480, 2775, 315, nullptr, kLeft, false, false},
      {DirCap, "DirCap", 120, 960, 2775, 255, "Label1", kCaptionCentred, false, false},
      {Dirs, "Dirs", 120, 1320, 2775, 1665, nullptr, kLeft, false, false},
      {docs, "docs", 120, 3120, 2775, 255, "Select and Click Twice", kCaptionCentred, false, false},
      {HTMLs, "HTMLs", 120, 3480, 2775, 1845, nullptr, kLeft, false, false},
      {ExtCap, "ExtCap", 120, 5880, 1335, 255, "Label1", kCaptionRight, false, false},
      {ext, "ext", 1560, 5880, 615, 285, "html", kLeft, false, false},
      {sizes, "sizes", 3120, 120, 2775, 255, "Sizes", kCaptionCentred, false, false},
      {SizesL, "SizesL", 3120, 480, 2775, 5130, "", kLeft, false, false},
      {url, "url", 3120, 5880, 5775, 285, HomeUrl(), kCentred, true, false},
      {itshelp, "itshelp", 6120, 120, 2775, 255, "Label1", kCaptionCentred, false, false},
      {help, "help", 6120, 480, 2775, 3765, "Text1", Qt::AlignHCenter | Qt::AlignTop, true, true},
      {interface, "interface", 6120, 4440, 2775, 255, "Command1", kCentred, false, false},
      {Leave, "Leave", 6120, 4920, 2775, 255, "Command1", kCentred, false, false},
      {Text2, "Text2", 6120, 5400, 2775, 285, ContactAddress(), kCentred, true, false},
      {ex, "ex", 8880, 4320, 255, 255, nullptr, kLeft, false, false},
  }};
  return table;
}

const ControlDesign& Design(ControlId id) {
  // The enum counts from 0, so Drive reads row 1 and ex row 16.
  return ControlTable()[static_cast<int>(id)];
}

}  // namespace pagetally::ui
