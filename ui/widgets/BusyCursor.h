// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

namespace pagetally::widgets {

// While it lives, the pointer tells that the window is busy: a scan or a listing runs on
// the user-interface thread and gives no event a turn until it ends. The control that the
// user has just clicked is drawn at once, so the selection made shows before the work
// starts, and that drawing also takes the cursor change to the display.
class BusyCursor {
 public:
  explicit BusyCursor(QWidget* clicked);
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace pagetally::widgets
