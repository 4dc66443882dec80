// SPDX-License-Identifier: MIT
#include "ui/widgets/FileListBox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>

#include "ui/widgets/WholeRows.h"

namespace pagetally::widgets {

// Shows the files of path_ that match pattern_, keeping the names' original bytes in names_ beside
// the decoded text of the rows. Refresh rebuilds both together, and sorting stays off, so that a
// row number is also an index into names_. Mouse clicks raise Click through itemClicked, keys
// through a comparison in keyPressEvent.
FileListBox::FileListBox(fs::FileSystem& fileSystem, QWidget* parent)
    : QListWidget(parent),
      fs_(fileSystem),
      rows_(new RowHeightDelegate(this)),
      path_(fs_.CurrentDirectory()) {
  setItemDelegate(rows_);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSortingEnabled(false);
  setUniformItemSizes(true);
  // clicked comes on the release over the entry that was pressed, selected or not, and
  // not for the second press of a double click.
  connect(this, &QListWidget::itemClicked, this, &FileListBox::Click);
  Refresh();
}

void FileListBox::Refresh() {
  fs::FsResult<std::vector<std::string>> files = fs_.ListFiles(path_, pattern_);
  // A directory that cannot be listed empties the box.
  names_ = files ? std::move(files.value) : std::vector<std::string>{};
  clear();
  for (const std::string& name : names_) {
    addItem(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
  }
}

std::string FileListBox::List(int index) const {
  if (index < 0 || index >= ListCount()) return {};
  return names_[index];
}

int FileListBox::ListIndex() const {
  const QListWidgetItem* item = currentItem();
  // A current row that is not selected counts as no choice.
  return item != nullptr && item->isSelected() ? currentRow() : -1;
}

void FileListBox::keyPressEvent(QKeyEvent* event) {
  const int before = ListIndex();
  QListWidget::keyPressEvent(event);
  const int after = ListIndex();
  // Down from row 3 to row 4 raises Click; Down on the last row changes nothing and stays silent.
  if (after >= 0 && after != before) emit Click();
}

void FileListBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    // Other buttons must not move the selection, and accepting the press keeps it from the parent.
    event->accept();
    return;
  }
  QListWidget::mousePressEvent(event);
}

void FileListBox::resizeEvent(QResizeEvent* event) {
  QListWidget::resizeEvent(event);
  const RowFit fit = FitWholeRows(contentsRect().height(), fontMetrics().height());
  rows_->SetRowHeight(fit.rowHeight);
  setViewportMargins(0, fit.top, 0, fit.bottom);
  scheduleDelayedItemsLayout();
}

}  // namespace pagetally::widgets
