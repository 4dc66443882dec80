// SPDX-License-Identifier: MIT
#pragma once

#include <QPushButton>

namespace pagetally::widgets {

// A push button that reports, besides Click, the release of any mouse button.
//
// Click: a left click, or Space or Enter while the button has the focus.
// MouseUp: a mouse button (left, right or middle) that was pressed on the button is
// released, over the button or anywhere else; for the left button it comes before Click,
// which a release away from the button does not raise. Keys raise no MouseUp.
class CommandButton : public QPushButton {
  Q_OBJECT

 public:
  explicit CommandButton(QWidget* parent = nullptr);

 signals:
  void Click();
  void MouseUp(Qt::MouseButton button);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  Qt::MouseButtons pressed_;  // buttons pressed on this button and not yet released
};

}  // namespace pagetally::widgets
