// SPDX-License-Identifier: MIT
#include "ui/widgets/ResultLineDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include "ui/widgets/ResultLineElision.h"

namespace pagetally::widgets {

// Fits the font to the row, then measures and draws with that same font. Painting and the tool tip
// test both pass through initStyleOption and TextWidth, so a tip appears for the lines that
// painting shortens. Each works on its own copy of the option, and the shortened text never
// reaches the model.
ResultLineDelegate::ResultLineDelegate(int rowHeight, QObject* parent)
    : QStyledItemDelegate(parent), rowHeight_(rowHeight) {}

QFont ResultLineDelegate::FontForRows(const QFont& font) const {
  // The flag is needed because a default-constructed fittedFrom_ could equal the requested font
  // before anything was fitted.
  if (haveFitted_ && fittedFrom_ == font) return fitted_;
  QFont candidate = font;
  // QFontInfo gives a pixel size even for a font set in points, whose own pixelSize() is -1. The
  // size drops one pixel per step and stops at 1, even if that is still too tall.
  for (int pixels = QFontInfo(font).pixelSize();
       pixels > 1 && QFontMetrics(candidate).height() > rowHeight_; --pixels) {
    candidate.setPixelSize(pixels - 1);
  }
  fittedFrom_ = font;
  fitted_ = candidate;
  haveFitted_ = true;
  return candidate;
}

void ResultLineDelegate::initStyleOption(QStyleOptionViewItem* option,
                                         const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  option->font = FontForRows(option->font);
  // The metrics must follow the font, or widths would be measured at the unfitted size.
  option->fontMetrics = QFontMetrics(option->font);
}

// Width 1: the row then spans the view, and the text is shortened to it instead of
// widening the list behind a horizontal scroll bar.
QSize ResultLineDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  return {1, rowHeight_};
}

int ResultLineDelegate::TextWidth(const QStyleOptionViewItem& item, const QWidget* view) {
  const QStyle* style = view != nullptr ? view->style() : QApplication::style();
  const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &item, view);
  // The style keeps this margin on both sides of an item's text.
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
  // With a 200 pixel rectangle and a margin of 3, 194 pixels remain for text.
  return text.width() - 2 * margin;
}

bool ResultLineDelegate::IsElided(const QStyleOptionViewItem& option, const QModelIndex& index,
                                  const QWidget* view) const {
  QStyleOptionViewItem item = option;
  initStyleOption(&item, index);
  // Strictly greater, matching ElideResultLine, which returns a line of exactly this width whole.
  return item.fontMetrics.horizontalAdvance(item.text) > TextWidth(item, view);
}

void ResultLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
  QStyleOptionViewItem item = option;
  initStyleOption(&item, index);
  const QWidget* view = option.widget;
  item.text = ElideResultLine(item.text, item.fontMetrics, TextWidth(item, view));
  // Shortened here already; the style must not cut it a second time.
  item.textElideMode = Qt::ElideNone;
  const QStyle* style = view != nullptr ? view->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &item, painter, view);
}

bool ResultLineDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
  if (event->type() != QEvent::ToolTip || !index.isValid()) {
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  }
  if (IsElided(option, index, view)) {
    // The text comes from the model, so it is the whole line; the tip goes away once the pointer
    // leaves option.rect.
    QToolTip::showText(event->globalPos(), index.data(Qt::DisplayRole).toString(), view->viewport(),
                       option.rect);
  } else {
    QToolTip::hideText();
  }
  // Handled even when no tip is shown.
  return true;
}

}  // namespace pagetally::widgets
