// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QStyledItemDelegate>

namespace pagetally::widgets {

// Draws the result list's lines in rows of a fixed height, so that the list shows the same
// number of whole rows whatever font it inherits: a font too tall for a row is drawn at the
// largest pixel size of its family that fits. A line wider than the row loses the middle
// of its name, its separator and size or absent mark kept whole (ElideResultLine), and its
// tool tip is the whole line; a line that fits has none. The items' texts are never
// changed, so copying and assistive technology get the whole line.
class ResultLineDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  ResultLineDelegate(int rowHeight, QObject* parent);

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

  // `font`, or the same family at the largest pixel size whose lines fit a row.
  QFont FontForRows(const QFont& font) const;
  // Whether the line of `index` is drawn shortened.
  bool IsElided(const QStyleOptionViewItem& option, const QModelIndex& index,
                const QWidget* view) const;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  // The width that the style gives the text of an item drawn with `item`.
  static int TextWidth(const QStyleOptionViewItem& item, const QWidget* view);

  int rowHeight_;
  // The last font fitted, since every row of a paint asks for the same one.
  mutable QFont fittedFrom_;
  mutable QFont fitted_;
  mutable bool haveFitted_ = false;
};

}  // namespace pagetally::widgets
