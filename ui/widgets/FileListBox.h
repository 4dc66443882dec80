// SPDX-License-Identifier: MIT
#pragma once

#include <QListWidget>
#include <string>
#include <vector>

#include "platform/fs/FileSystem.h"

namespace pagetally::widgets {

class RowHeightDelegate;

// The file list: the files of Path that match Pattern, in the order the file system lists
// them (without regard to case), after each Refresh. Names are kept as bytes; the list
// shows them as UTF-8.
//
// Click is raised, synchronously, on every mouse click on an entry, the entry already
// selected included, and whenever the user moves the selection with the keyboard. The
// second press of a double click is not a click of its own. Only the left button selects,
// so the highlighted entry is always the one last clicked. It shows whole rows only.
class FileListBox : public QListWidget {
  Q_OBJECT

 public:
  // Starts on the current directory with the pattern "*.*", listed.
  explicit FileListBox(fs::FileSystem& fileSystem, QWidget* parent = nullptr);

  void SetPath(std::string path) { path_ = std::move(path); }
  void SetPattern(std::string pattern) { pattern_ = std::move(pattern); }
  std::string Path() const { return path_; }
  std::string Pattern() const { return pattern_; }
  // Lists the files again; an empty list when Path cannot be listed.
  void Refresh();

  // Name of entry `index`, empty outside 0 .. ListCount() - 1.
  std::string List(int index) const;
  // The selected entry, -1 when none is.
  int ListIndex() const;
  int ListCount() const { return static_cast<int>(names_.size()); }

 signals:
  void Click();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  fs::FileSystem& fs_;
  RowHeightDelegate* rows_;
  std::string path_;
  std::string pattern_ = "*.*";
  std::vector<std::string> names_;
};

}  // namespace pagetally::widgets
