// SPDX-License-Identifier: MIT
#include "ui/widgets/ResultListBox.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShowEvent>
#include <algorithm>

#include "platform/fs/CodePage.h"
#include "ui/widgets/ResultLineDelegate.h"
#include "ui/widgets/WholeRows.h"

namespace pagetally::widgets {

ResultListBox::ResultListBox(QWidget* parent) : QListWidget(parent) {
  setSortingEnabled(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
  // Whole lines at a time, so that the top of the view is always the start of a line.
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTextElideMode(Qt::ElideMiddle);
  setItemDelegate(new ResultLineDelegate(kRowHeight, this));
}

void ResultListBox::Clear() {
  clear();
  wantedTop_ = 0;
  topPending_ = false;
}

void ResultListBox::AddItem(std::string line) {
  addItem(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
}

void ResultListBox::AddLegacyItem(std::string line, std::string_view codePage) {
  AddItem(fs::DecodeLegacyBytes(line, codePage));
}

void ResultListBox::SetTopIndex(int index) {
  wantedTop_ = std::clamp(index, 0, std::max(count() - 1, 0));
  topPending_ = true;
  ApplyTopIndex();
}

int ResultListBox::TopIndex() const {
  if (count() == 0) return 0;
  if (topPending_) return wantedTop_;
  const QModelIndex top = indexAt(QPoint(1, 1));
  return top.isValid() ? top.row() : 0;
}

bool ResultListBox::CanScroll() const {
  // Before the first show the viewport has no size, and the scroll range would be wrong.
  return isVisible() && !testAttribute(Qt::WA_PendingResizeEvent);
}

void ResultListBox::ApplyTopIndex() {
  if (!topPending_ || !CanScroll()) return;
  // The item layout is delayed until the next paint; the scroll range needs it now.
  doItemsLayout();
  if (QListWidgetItem* line = item(wantedTop_)) {
    scrollToItem(line, QAbstractItemView::PositionAtTop);
  }
  topPending_ = false;
}

void ResultListBox::SetPictureText(const QString& savePicture) {
  pictureText_ = savePicture;
}

void ResultListBox::SetCopyTexts(const QString& copyLine, const QString& copyReport) {
  copyLineText_ = copyLine;
  copyReportText_ = copyReport;
}

QString ResultListBox::SelectedLine() const {
  const QList<QListWidgetItem*> selected = selectedItems();
  return selected.isEmpty() ? QString() : selected.front()->text();
}

QString ResultListBox::ReportText() const {
  QString text;
  for (int i = 0; i < count(); ++i) text += item(i)->text() + u'\n';
  return text;
}

void ResultListBox::CopySelectedLine() const {
  // With nothing selected the clipboard keeps what it holds.
  if (const QString line = SelectedLine(); !line.isEmpty()) {
    QGuiApplication::clipboard()->setText(line);
  }
}

void ResultListBox::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    CopySelectedLine();
    event->accept();
    return;
  }
  QListWidget::keyPressEvent(event);
}

void ResultListBox::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* line = menu.addAction(copyLineText_, this, &ResultListBox::CopySelectedLine);
  line->setEnabled(!SelectedLine().isEmpty());
  QAction* report = menu.addAction(copyReportText_, this,
                                   [this] { QGuiApplication::clipboard()->setText(ReportText()); });
  report->setEnabled(count() > 0);
  QAction* picture = menu.addAction(pictureText_, this, [this] { emit PictureAsked(); });
  picture->setEnabled(count() > 0);
  menu.exec(event->globalPos());
  event->accept();
}

void ResultListBox::resizeEvent(QResizeEvent* event) {
  QListWidget::resizeEvent(event);
  // The rows keep their height; what the frame leaves beyond whole rows goes above and
  // below them, so that no part of a next row shows at the bottom.
  const RowFit fit = FitFixedRows(contentsRect().height(), kRowHeight);
  setViewportMargins(0, fit.top, 0, fit.bottom);
  ApplyTopIndex();
}

void ResultListBox::showEvent(QShowEvent* event) {
  QListWidget::showEvent(event);
  ApplyTopIndex();
}

}  // namespace pagetally::widgets
