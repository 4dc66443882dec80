// SPDX-License-Identifier: MIT
#pragma once

#include <QStyledItemDelegate>

namespace pagetally::widgets {

// How a list shows whole rows only: rows of one height, as many as fit, and the pixels
// left over kept as margins above and below the rows, so that no row is ever cut at the
// bottom, whether the list has scrolled or not.
struct RowFit {
  int rowHeight = 0;
  int rows = 0;
  int top = 0;     // margin above the first row
  int bottom = 0;  // margin below the last whole row
};

// Rows at least `naturalHeight` high (the height the font and icons need) in `height`
// pixels: as many as fit, each as tall as an equal share allows.
RowFit FitWholeRows(int height, int naturalHeight);
// Rows exactly `rowHeight` high in `height` pixels, as many as fit.
RowFit FitFixedRows(int height, int rowHeight);

// Gives every row of its view the height it is told, and the width the view offers.
class RowHeightDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit RowHeightDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

  void SetRowHeight(int height) { height_ = height; }
  int RowHeight() const { return height_; }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  int height_ = 0;  // 0: the height the style asks for
};

}  // namespace pagetally::widgets
