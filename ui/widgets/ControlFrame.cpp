// SPDX-License-Identifier: MIT
#include "ui/widgets/ControlFrame.h"

#include <QEvent>
#include <QFrame>
#include <QPainter>
#include <QStyleOptionFrame>

namespace pagetally::widgets {

// Paints over a control from a sibling widget stacked above it, because the control's own painting
// ends up under its children. The constructor sets the geometry once, kRingWidth larger on each
// side, and installs an event filter on the control. The filter turns focus and enabled changes
// into repaints, and paintEvent reads the control's state afresh each time.
ControlFrame::ControlFrame(QWidget* control)
    : QFocusFrame(control->parentWidget()), control_(control) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  setGeometry(control->geometry().adjusted(-kRingWidth, -kRingWidth, kRingWidth, kRingWidth));
  raise();
  control->installEventFilter(this);
}

bool ControlFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched == control_) {
    switch (event->type()) {
      case QEvent::FocusIn:
      case QEvent::FocusOut:
      case QEvent::EnabledChange:
        update();
        break;
      // As a sibling, the frame does not follow the control's visibility by itself; without these
      // two cases it would stay behind when the control is hidden.
      case QEvent::Show:
        show();
        break;
      case QEvent::Hide:
        hide();
        break;
      default:
        break;
    }
  }
  return QFocusFrame::eventFilter(watched, event);
}

void ControlFrame::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  // Undoes the constructor's enlargement, which gives the control's rectangle in the frame's own
  // coordinates.
  const QRect control = rect().adjusted(kRingWidth, kRingWidth, -kRingWidth, -kRingWidth);
  // The border the control draws of its own, drawn again on top of its children.
  if (const auto* frame = qobject_cast<const QFrame*>(control_);
      frame != nullptr && frame->frameShape() != QFrame::NoFrame) {
    QStyleOptionFrame option;
    option.initFrom(control_);
    option.rect = control;
    option.frameShape = frame->frameShape();
    if (frame->frameShadow() == QFrame::Sunken) option.state |= QStyle::State_Sunken;
    if (frame->frameShadow() == QFrame::Raised) option.state |= QStyle::State_Raised;
    option.lineWidth = frame->lineWidth();
    option.midLineWidth = frame->midLineWidth();
    control_->style()->drawControl(QStyle::CE_ShapedFrame, &option, &painter, control_);
  }
  if (!control_->hasFocus()) return;
  // Half outside the control and half over its edge, so that it covers the border line.
  const QRect ring =
      control.adjusted(-kRingWidth / 2, -kRingWidth / 2, kRingWidth / 2, kRingWidth / 2);
  const QColor colour = control_->palette().color(QPalette::Active, QPalette::Highlight);
  // With a width of 2 the bands start 1 pixel outside the control and end 1 pixel inside it.
  const int w = kRingWidth;
  painter.fillRect(QRect(ring.left(), ring.top(), ring.width(), w), colour);
  // QRect's bottom and right are the last pixels inside, hence the + 1: a ring with rows 0 to 9
  // gets its lower band on rows 8 and 9.
  painter.fillRect(QRect(ring.left(), ring.bottom() - w + 1, ring.width(), w), colour);
  painter.fillRect(QRect(ring.left(), ring.top(), w, ring.height()), colour);
  painter.fillRect(QRect(ring.right() - w + 1, ring.top(), w, ring.height()), colour);
}

}  // namespace pagetally::widgets
