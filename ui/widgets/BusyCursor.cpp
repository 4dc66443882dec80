// SPDX-License-Identifier: MIT
#include "ui/widgets/BusyCursor.h"

#include <QApplication>
#include <QWidget>

namespace pagetally::widgets {

// Pushes one wait cursor and pops it on destruction, so with nested instances the pointer stays
// busy until the outermost one ends.
BusyCursor::BusyCursor(QWidget* clicked) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (clicked != nullptr && clicked->isVisible()) clicked->repaint();
}

BusyCursor::~BusyCursor() {
  QApplication::restoreOverrideCursor();
}

}  // namespace pagetally::widgets
