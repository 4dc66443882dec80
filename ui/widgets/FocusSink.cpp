// SPDX-License-Identifier: MIT
#include "ui/widgets/FocusSink.h"

#include <QKeyEvent>

namespace pagetally::widgets {

FocusSink::FocusSink(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(false);
}

int FocusSink::KeyAscii(const QKeyEvent& event) {
  switch (event.key()) {
    case Qt::Key_Escape:
      return 27;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Backspace:
      return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
      return -1;
    default:
      break;
  }
  const QString text = event.text();
  if (text.isEmpty()) return -1;
  const QChar first = text.front();
  // A character outside the 16-bit range arrives as a surrogate pair and has no code here.
  if (first.isSurrogate()) return -1;
  return first.unicode();
}

void FocusSink::keyPressEvent(QKeyEvent* event) {
  const int code = KeyAscii(*event);
  if (code < 0) {
    QWidget::keyPressEvent(event);
    return;
  }
  event->accept();
  emit KeyPress(code);
}

void FocusSink::paintEvent(QPaintEvent* /*event*/) {
  // Nothing: the parent's background shows through, and no focus frame is drawn.
}

}  // namespace pagetally::widgets
