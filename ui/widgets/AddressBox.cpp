// SPDX-License-Identifier: MIT
#include "ui/widgets/AddressBox.h"

#include <QApplication>
#include <QFontInfo>
#include <QStyleOptionFrame>

namespace pagetally::widgets {
namespace {

// QLineEdit keeps this many pixels free on either side of its text, and one for the cursor.
constexpr int kSideMargin = 2;
constexpr int kCursorWidth = 1;

}  // namespace

AddressBox::AddressBox(QWidget* parent) : QLineEdit(parent) {
  setReadOnly(true);
  setAlignment(Qt::AlignCenter);
}

void AddressBox::SetAddress(const QString& address) {
  setText(address);
  FitFont();
  setCursorPosition(0);
}

bool AddressBox::Fits(const QString& text, const QFontMetrics& metrics) const {
  QStyleOptionFrame option;
  initStyleOption(&option);
  const QRect contents = style()
                             ->subElementRect(QStyle::SE_LineEditContents, &option, this)
                             .marginsRemoved(textMargins());
  const int bearings =
      std::max(0, -metrics.minLeftBearing()) + std::max(0, -metrics.minRightBearing());
  return metrics.horizontalAdvance(text) + kCursorWidth + bearings <=
         contents.width() - 2 * kSideMargin;
}

void AddressBox::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  FitFont();
}

void AddressBox::FitFont() {
  const QFont inherited =
      parentWidget() != nullptr ? parentWidget()->font() : QApplication::font(this);
  QFont candidate = inherited;
  for (int pixels = QFontInfo(inherited).pixelSize();
       pixels > 1 && !Fits(text(), QFontMetrics(candidate)); --pixels) {
    candidate.setPixelSize(pixels - 1);
  }
  // A default font goes back to inheriting, so an address that fits keeps the window's font.
  setFont(candidate == inherited ? QFont() : candidate);
}

}  // namespace pagetally::widgets
