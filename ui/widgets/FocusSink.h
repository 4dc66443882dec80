// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

namespace pagetally::widgets {

// A control that cannot be told apart from the window: no border, no background of its
// own, nothing drawn. It exists to hold the keyboard focus and report typed characters.
//
// KeyPress carries the character code of each typed key: Esc 27, Enter 13, Backspace 8,
// printable characters their code (below 65536). Keys that type no character (arrows,
// function keys, modifiers alone, Delete) raise nothing; Tab moves the focus instead.
class FocusSink : public QWidget {
  Q_OBJECT

 public:
  explicit FocusSink(QWidget* parent = nullptr);

  // The code KeyPress reports for `event`, or -1 when the key types no character.
  static int KeyAscii(const QKeyEvent& event);

 signals:
  void KeyPress(int keyAscii);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace pagetally::widgets
