// SPDX-License-Identifier: MIT
#include "ui/widgets/DirListBox.h"

#include <QByteArray>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QStyle>

#include <algorithm>

#include "platform/fs/DrivePath.h"
#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/WholeRows.h"

namespace pagetally::widgets {

namespace {

// Each entry carries the bytes of its full path, so opening it never goes through QString.
constexpr int kPathRole = Qt::UserRole;

// The decoded name is for display only. The item has no parent yet, so the caller must add it to
// the tree, which then owns it.
QTreeWidgetItem* MakeItem(const QIcon& icon, std::string_view name, const std::string& path) {
  auto* item = new QTreeWidgetItem;
  item->setIcon(0, icon);
  item->setText(0, QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
  item->setData(0, kPathRole, QByteArray::fromStdString(path));
  return item;
}

}  // namespace

DirListBox::DirListBox(fs::FileSystem& fileSystem, QWidget* parent)
    : QTreeWidget(parent), fs_(fileSystem), rows_(new RowHeightDelegate(this)) {
  setItemDelegate(rows_);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setColumnCount(1);
  setHeaderHidden(true);
  setRootIsDecorated(false);
  // Fill expands everything, and the user must not fold it; a double click is left free for
  // opening a directory.
  setItemsExpandable(false);
  setExpandsOnDoubleClick(false);
  setUniformRowHeights(true);
  setIndentation(10);
  setSelectionMode(QAbstractItemView::SingleSelection);

  std::string start = fs_.CurrentDirectory();
  fs::FsResult<std::vector<std::string>> subdirectories = fs_.ListDirectories(start);
  // Filled directly rather than through SetPath, so construction raises no Change.
  Fill(start, subdirectories.value);
}

// Resolves the path and lists it before touching the widget, so that either failure leaves path_
// and the rows as they were.
bool DirListBox::SetPath(std::string_view path) {
  fs::FsResult<std::string> full = fs::IsBareDrive(path)
                                       ? fs_.FullDirectoryPath(fs_.CurrentDirectory(path[0]))
                                       : fs_.FullDirectoryPath(path);
  if (!full) return false;
  // The directory already shown is neither read again nor reported by Change; Refresh is the way
  // to reread it.
  if (full.value == path_) return true;
  fs::FsResult<std::vector<std::string>> subdirectories = fs_.ListDirectories(full.value);
  if (!subdirectories) return false;
  Fill(full.value, subdirectories.value);
  emit Change();
  return true;
}

void DirListBox::Refresh() {
  fs::FsResult<std::vector<std::string>> subdirectories = fs_.ListDirectories(path_);
  // A directory that can no longer be read keeps its last listing rather than going blank.
  if (subdirectories) Fill(path_, subdirectories.value);
}

void DirListBox::Fill(const std::string& path, const std::vector<std::string>& subdirectories) {
  // Refresh passes path_ itself as `path`, so path_ must not be cleared before this assignment.
  path_ = path;
  clear();
  if (path.empty()) return;

  const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
  const std::string_view root = fs::DriveRootOf(path);

  // The root shows its letter in lower case, as the drive list does.
  std::string rootText(root);
  if (!rootText.empty()) rootText[0] = fs::LowerDriveLetter(rootText[0]);
  std::string ancestorPath(root);
  QTreeWidgetItem* shown = MakeItem(open, rootText, ancestorPath);
  addTopLevelItem(shown);
  // The root already has its item, so only the part after it is split. For "C:\Web\site" the loop
  // adds Web, then site under it, each carrying its own full path.
  for (const std::string_view part :
       fs::SplitComponents(std::string_view(path).substr(root.size()))) {
    ancestorPath = fs::JoinDrivePath(ancestorPath, part);
    QTreeWidgetItem* child = MakeItem(open, part, ancestorPath);
    shown->addChild(child);
    shown = child;
  }
  // By now `shown` is the item of the directory itself, the root's item when the path has no
  // further parts.
  for (const std::string& name : subdirectories) {
    shown->addChild(MakeItem(closed, name, fs::JoinDrivePath(path, name)));
  }
  // New items start folded, and the user cannot unfold them here.
  expandAll();
  setCurrentItem(shown);
  scrollToItem(shown);
}

void DirListBox::Open(const QTreeWidgetItem* item) {
  if (item == nullptr) return;
  // Copied out first: SetPath rebuilds the list and deletes `item`.
  const std::string path = item->data(0, kPathRole).toByteArray().toStdString();
  // The viewport is what draws the rows, so it is the widget to repaint before the listing blocks
  // the event loop.
  const BusyCursor busy(viewport());
  SetPath(path);
}

void DirListBox::resizeEvent(QResizeEvent* event) {
  QTreeWidget::resizeEvent(event);
  // A folder's icon, or its name when the font is taller, and the style's margin.
  const int icon = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
  // With a 16 pixel icon and a 15 pixel font the wanted row height is 18.
  const RowFit fit =
      FitWholeRows(contentsRect().height(), std::max(fontMetrics().height(), icon) + 2);
  rows_->SetRowHeight(fit.rowHeight);
  // Resizing the viewport brings Qt back into this handler. The fit is measured from contentsRect,
  // which these margins do not change, so the second pass sets the same margins and the recursion
  // stops.
  setViewportMargins(0, fit.top, 0, fit.bottom);
  // The view does not notice that the delegate's row height changed, so it is told to lay the rows
  // out again.
  scheduleDelayedItemsLayout();
}

void DirListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    if (QTreeWidgetItem* item = itemAt(event->position().toPoint())) {
      event->accept();
      Open(item);
      // The base class is not called after Open: the rows may have been rebuilt, and another entry
      // may now lie under the pointer.
      return;
    }
  }
  QTreeWidget::mouseDoubleClickEvent(event);
}

void DirListBox::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
    event->accept();
    Open(currentItem());
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

}  // namespace pagetally::widgets
