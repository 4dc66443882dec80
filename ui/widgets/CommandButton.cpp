// SPDX-License-Identifier: MIT
#include "ui/widgets/CommandButton.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace pagetally::widgets {

CommandButton::CommandButton(QWidget* parent) : QPushButton(parent) {
  // Not a dialog's default button: Enter clicks only the button that has the focus, and
  // keyPressEvent does that, since QPushButton outside a dialog ignores Enter.
  setAutoDefault(false);
  connect(this, &QPushButton::clicked, this, &CommandButton::Click);
}

void CommandButton::mousePressEvent(QMouseEvent* event) {
  pressed_ |= event->button();
  if (event->button() == Qt::LeftButton) {
    QPushButton::mousePressEvent(event);
    return;
  }
  // QPushButton ignores the other buttons, which would pass the press on to the window.
  event->accept();
}

void CommandButton::mouseReleaseEvent(QMouseEvent* event) {
  const Qt::MouseButton button = event->button();
  const bool wasPressed = pressed_.testFlag(button);
  pressed_ &= ~Qt::MouseButtons(button);
  // The button holds the mouse from the press on, so the release is its own wherever the
  // pointer is by then.
  if (wasPressed) emit MouseUp(button);
  if (button == Qt::LeftButton) {
    QPushButton::mouseReleaseEvent(event);
    return;
  }
  event->accept();
}

void CommandButton::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !event->isAutoRepeat()) {
    event->accept();
    click();
    return;
  }
  QPushButton::keyPressEvent(event);
}

}  // namespace pagetally::widgets
