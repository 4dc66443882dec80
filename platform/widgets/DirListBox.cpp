/*
 * Shows one directory as a tree: its ancestors from the root down, and its subdirectories below
 * the last of them. The constructor, SetPath and Refresh fetch a listing from the file system and
 * hand it to Fill, which rebuilds all items and records the path in `path_`. A double click or
 * Enter goes through Open to SetPath, with the path bytes stored in the item. Change is emitted
 * only when SetPath moves to another directory, not by the constructor or Refresh.
 */
#include "platform/widgets/DirListBox.h"

#include <QByteArray>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <cctype>

#include "platform/widgets/BusyCursor.h"

namespace pagetally::widgets {

namespace {

// Each entry carries the bytes of its full path, so opening it never goes through QString.
constexpr int kPathRole = Qt::UserRole;

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// Matches "C:" alone; "C:\" is an ordinary path. The cast keeps isalpha defined for bytes above
// 0x7F.
bool IsBareDrive(std::string_view path) {
  return path.size() == 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

// Adds no second separator after a root: "C:\" and "Web" give "C:\Web".
std::string JoinPath(const std::string& directory, std::string_view name) {
  std::string joined = directory;
  if (joined.empty() || !IsSeparator(joined.back())) joined += '\\';
  joined.append(name);
  return joined;
}

// "C:\Web\site" -> "C:\", "Web", "site".
std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  // Without a drive the first part is an empty string, so the result always has a front element,
  // which Fill relies on.
  std::size_t start = path.size() >= 3 && path[1] == ':' ? 3 : 0;
  parts.push_back(path.substr(0, start));
  while (start < path.size()) {
    std::size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    // Doubled and trailing separators yield no empty parts.
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The text is for display only, as fromUtf8 replaces bytes that are not valid UTF-8; the stored
// path keeps them. The caller has to put the item into a tree, which then owns it.
QTreeWidgetItem* MakeItem(const QIcon& icon, std::string_view name, const std::string& path) {
  auto* item = new QTreeWidgetItem;
  item->setIcon(0, icon);
  item->setText(0, QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
  item->setData(0, kPathRole, QByteArray::fromStdString(path));
  return item;
}

}  // namespace

DirListBox::DirListBox(fs::FileSystem& fileSystem, QWidget* parent)
    : QTreeWidget(parent), fs_(fileSystem) {
  setColumnCount(1);
  setHeaderHidden(true);
  setRootIsDecorated(false);
  // The user can't fold the tree, which leaves the double click free to open a directory.
  setItemsExpandable(false);
  setExpandsOnDoubleClick(false);
  setUniformRowHeights(true);
  setIndentation(10);
  setSelectionMode(QAbstractItemView::SingleSelection);

  std::string start = fs_.CurrentDirectory();
  fs::FsResult<std::vector<std::string>> subdirectories = fs_.ListDirectories(start);
  Fill(start, subdirectories.value);
}

bool DirListBox::SetPath(std::string_view path) {
  // "D:" stands for the current directory of that drive, not for its root.
  fs::FsResult<std::string> full = IsBareDrive(path)
                                       ? fs_.FullDirectoryPath(fs_.CurrentDirectory(path[0]))
                                       : fs_.FullDirectoryPath(path);
  if (!full) return false;
  // Staying in the same directory succeeds without a new listing or a signal; Refresh is the way
  // to read it again.
  if (full.value == path_) return true;
  fs::FsResult<std::vector<std::string>> subdirectories = fs_.ListDirectories(full.value);
  // Nothing has been changed up to here, so a failed move leaves both the old list and `path_` in
  // place.
  if (!subdirectories) return false;
  Fill(full.value, subdirectories.value);
  // Comes after Fill, so that receivers already find the new path and items.
  emit Change();
  return true;
}

void DirListBox::Refresh() {
  fs::FsResult<std::vector<std::string>> subdirectories = fs_.ListDirectories(path_);
  // A directory that can no longer be read keeps its last listing rather than going blank.
  if (subdirectories) Fill(path_, subdirectories.value);
}

void DirListBox::Fill(const std::string& path, const std::vector<std::string>& subdirectories) {
  // Refresh passes `path_` itself as `path`, so `path_` must not be cleared before this
  // assignment.
  path_ = path;
  clear();
  if (path.empty()) return;

  const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
  const std::vector<std::string> parts = SplitPath(path);

  // The root shows its letter in lower case, as the drive list does.
  std::string rootText = parts.front();
  if (!rootText.empty()) {
    rootText[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(rootText[0])));
  }
  std::string ancestorPath = parts.front();
  QTreeWidgetItem* shown = MakeItem(open, rootText, ancestorPath);
  addTopLevelItem(shown);
  // "C:\Web\site" nests three items holding "C:\", "C:\Web" and "C:\Web\site", so each ancestor
  // can be opened directly. `shown` ends as the deepest one.
  for (std::size_t i = 1; i < parts.size(); ++i) {
    ancestorPath = JoinPath(ancestorPath, parts[i]);
    QTreeWidgetItem* child = MakeItem(open, parts[i], ancestorPath);
    shown->addChild(child);
    shown = child;
  }
  for (const std::string& name : subdirectories) {
    shown->addChild(MakeItem(closed, name, JoinPath(path, name)));
  }
  // Has to follow the adding of the items, and works although the user can't expand them: that
  // setting restricts only user actions.
  expandAll();
  setCurrentItem(shown);
  scrollToItem(shown);
}

void DirListBox::Open(const QTreeWidgetItem* item) {
  if (item == nullptr) return;
  // Copied out first: SetPath rebuilds the list and deletes `item`.
  const std::string path = item->data(0, kPathRole).toByteArray().toStdString();
  const BusyCursor busy(viewport());
  SetPath(path);
}

void DirListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    // Qt gives the position in viewport coordinates, which itemAt expects. The base class is not
    // called after Open, because the item under the mouse may have been deleted by then. Clicks
    // beside the items still reach it.
    if (QTreeWidgetItem* item = itemAt(event->position().toPoint())) {
      event->accept();
      Open(item);
      return;
    }
  }
  QTreeWidget::mouseDoubleClickEvent(event);
}

void DirListBox::keyPressEvent(QKeyEvent* event) {
  // Without a current item, as in an empty list, the key goes to the base class.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
    event->accept();
    Open(currentItem());
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

}  // namespace pagetally::widgets
