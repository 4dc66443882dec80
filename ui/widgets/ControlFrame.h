// SPDX-License-Identifier: MIT
#pragma once

#include <QFocusFrame>

namespace pagetally::widgets {

// Drawn over a control, after the control and its children: the control's own border
// again, where it has one, and a clear ring in the highlight colour while the control has
// the keyboard focus. At a fractional scale (120 or 144 dpi) a scroll area's viewport and
// scroll bar round outward onto the border and hide it; drawn last, the border stays.
//
// A focus frame is no control of its own: assistive technology passes over it, and it
// takes neither the focus nor the mouse. The control must not move or change its size.
class ControlFrame : public QFocusFrame {
  Q_OBJECT

 public:
  // The ring stands this far outside the control, in pixels, and as far inside.
  static constexpr int kRingWidth = 2;

  // Made beside `control`, in the same parent, and stacked above it.
  explicit ControlFrame(QWidget* control);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* control_;
};

}  // namespace pagetally::widgets
