// SPDX-License-Identifier: MIT
#include "ui/widgets/WholeRows.h"

#include <algorithm>

namespace pagetally::widgets {

namespace {

// Divides a height into whole rows and splits the remainder into margins, the odd pixel going
// below. In 342 pixels, 13-pixel rows give 26 rows and margins of 2 and 2.
RowFit Fit(int height, int rows, int rowHeight) {
  RowFit fit{rowHeight, rows, 0, 0};
  const int spare = std::max(0, height - rows * rowHeight);
  fit.top = spare / 2;
  fit.bottom = spare - fit.top;
  return fit;
}

}  // namespace

RowFit FitWholeRows(int height, int naturalHeight) {
  if (height <= 0 || naturalHeight <= 0) return {};
  const int rows = std::max(1, height / naturalHeight);
  // 100 pixels with a natural height of 15 give 6 rows of 16. The maximum matters when height is
  // below naturalHeight: the single row keeps its natural height.
  return Fit(height, rows, std::max(naturalHeight, height / rows));
}

RowFit FitFixedRows(int height, int rowHeight) {
  if (height <= 0 || rowHeight <= 0) return {};
  return Fit(height, std::max(1, height / rowHeight), rowHeight);
}

QSize RowHeightDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  if (height_ > 0) size.setHeight(height_);
  return size;
}

}  // namespace pagetally::widgets
