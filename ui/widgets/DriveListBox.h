// SPDX-License-Identifier: MIT
#pragma once

#include <QComboBox>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/FileSystem.h"

namespace pagetally::widgets {

// The drive list: one line per drive of the file system ("c:", "d: [USBSTICK]"), one of
// them selected, and a tool tip that says which host folder each drive stands for, one
// drive a line ("c: = /"). It only shows drives; making a drive current is the caller's
// business.
//
// Change is raised, synchronously, whenever the selected drive changes: when the user
// picks another drive, and when SetDrive or Refresh selects another one. A handler that
// cannot use the new drive may send the list back with SetDrive of the drive it showed
// before; inside that handler this undoes the change and raises no second Change.
class DriveListBox : public QComboBox {
  Q_OBJECT

 public:
  explicit DriveListBox(fs::FileSystem& fileSystem, QWidget* parent = nullptr);

  // Text of the selected drive, empty when the file system has no drives.
  std::string Drive() const;
  // Selects the drive that the first letter of `text` names, in either case. Returns
  // whether the list shows that drive afterwards: false with nothing changed when there
  // is no such drive, and false when a Change handler sent the list back.
  bool SetDrive(std::string_view text);
  // Reads the drives again, keeping the selected one when it is still there.
  void Refresh();

 signals:
  void Change();

 private:
  void Fill();
  int IndexOf(char letter) const;
  void Show(int index);

  fs::FileSystem& fs_;
  std::vector<char> letters_;
  std::vector<std::string> texts_;
  char shown_ = 0;  // drive of the last Change, or the starting one
  // While Change handlers run: the drive shown before the innermost change.
  char beforeChange_ = 0;
  int changeDepth_ = 0;
};

}  // namespace pagetally::widgets
