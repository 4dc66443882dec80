// SPDX-License-Identifier: MIT
#pragma once

#include <QTreeWidget>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/FileSystem.h"

namespace pagetally::widgets {

class RowHeightDelegate;

// The directory list: the shown directory's ancestors from the drive's root down as open
// folders, each indented under its parent, the shown directory highlighted, and its
// subdirectories below it as closed folders. A single click only highlights an entry; a
// double click or Enter opens it. It only shows directories: making one current is the
// caller's business.
//
// Change is raised, synchronously, whenever the shown directory changes, whether the user
// opened another one or SetPath showed another one. It shows whole rows only.
class DirListBox : public QTreeWidget {
  Q_OBJECT

 public:
  // Starts on the current directory of the file system's current drive.
  explicit DirListBox(fs::FileSystem& fileSystem, QWidget* parent = nullptr);

  // The shown directory as an absolute drive path ("C:\Web\site", "C:\" at a root).
  std::string Path() const { return path_; }
  // Shows the directory `path` names: an absolute or relative path in any spelling, or a
  // drive letter with its colon ("d:"), which means that drive's current directory.
  // Returns false, with nothing changed, when the directory cannot be listed.
  bool SetPath(std::string_view path);
  // Reads the subdirectories of the shown directory again.
  void Refresh();

 signals:
  void Change();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Fill(const std::string& path, const std::vector<std::string>& subdirectories);
  void Open(const QTreeWidgetItem* item);

  fs::FileSystem& fs_;
  RowHeightDelegate* rows_;
  std::string path_;
};

}  // namespace pagetally::widgets
