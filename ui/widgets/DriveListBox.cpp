// SPDX-License-Identifier: MIT
#include "ui/widgets/DriveListBox.h"

#include <QSignalBlocker>

#include "platform/fs/DrivePath.h"
#include "ui/widgets/DriveText.h"

namespace pagetally::widgets {

// Mirrors the file system's drives in a combo box, with letters_ and texts_ indexed like its rows.
// The user's picks, SetDrive and Refresh go through Show, which raises Change when the letter
// differs from shown_. The combo box's own index cannot decide that, since it has already moved
// when activated arrives. The starting drive is stored in shown_ directly, so construction raises
// no Change.
DriveListBox::DriveListBox(fs::FileSystem& fileSystem, QWidget* parent)
    : QComboBox(parent), fs_(fileSystem) {
  setEditable(false);
  Fill();
  int start = IndexOf(fs_.CurrentDrive());
  if (start < 0 && !letters_.empty()) start = 0;
  if (start >= 0) {
    setCurrentIndex(start);
    shown_ = letters_[start];
  }
  // activated comes only from the user (popup, arrow keys, wheel), after the combo box
  // has finished its own update, so a handler may change the selection again.
  connect(this, &QComboBox::activated, this, &DriveListBox::Show);
}

std::string DriveListBox::Drive() const {
  const int index = currentIndex();
  if (index < 0 || index >= static_cast<int>(texts_.size())) return {};
  return texts_[index];
}

bool DriveListBox::SetDrive(std::string_view text) {
  if (text.empty()) return false;
  const char letter = fs::LowerDriveLetter(text.front());
  const int index = IndexOf(letter);
  if (index < 0) return false;
  Show(index);
  // Show runs the Change handlers before it returns, and one of them may have selected another
  // drive.
  return shown_ == letter;
}

void DriveListBox::Refresh() {
  const char keep = shown_;
  {
    // Refilling passes through intermediate selections that nobody should see.
    QSignalBlocker blocker(this);
    Fill();
  }
  int index = IndexOf(keep);
  if (index < 0) index = IndexOf(fs_.CurrentDrive());
  if (index < 0 && !letters_.empty()) index = 0;
  if (index < 0) {
    shown_ = 0;
    return;
  }
  // Needed even when the drive is kept: refilling may have moved the index, and Show puts it back
  // without raising Change.
  Show(index);
}

void DriveListBox::Fill() {
  letters_.clear();
  texts_.clear();
  clear();
  QStringList folders;
  for (const fs::Drive& drive : fs_.Drives()) {
    letters_.push_back(fs::LowerDriveLetter(drive.letter));
    texts_.push_back(DriveText(drive));
    addItem(QString::fromUtf8(texts_.back()));
    const std::string root{letters_.back(), ':', '\\'};
    const fs::FsResult<std::string> host = fs_.ToHostPath(root);
    // A drive without a host folder stays in the list and is only left out of the tool tip.
    if (host) {
      folders << QString::fromUtf8(texts_.back()) + QStringLiteral(" = ") +
                     QString::fromUtf8(host.value);
    }
  }
  setToolTip(folders.join(u'\n'));
}

int DriveListBox::IndexOf(char letter) const {
  letter = fs::LowerDriveLetter(letter);
  for (std::size_t i = 0; i < letters_.size(); ++i) {
    if (letters_[i] == letter) return static_cast<int>(i);
  }
  return -1;
}

void DriveListBox::Show(int index) {
  if (index < 0 || index >= static_cast<int>(letters_.size())) return;
  // setCurrentIndex does not emit activated, so this does not call Show again.
  if (currentIndex() != index) setCurrentIndex(index);
  const char letter = letters_[index];
  if (letter == shown_) return;
  // Going from c to d sets beforeChange_ to c; a handler that then calls SetDrive("c:") ends here,
  // without a second Change.
  if (changeDepth_ > 0 && letter == beforeChange_) {
    // Back to where the list stood before the change being handled: nothing changed.
    shown_ = letter;
    return;
  }
  // Handlers may nest: during c to d to e, beforeChange_ is d for the inner change and must be c
  // again once that returns.
  const char outerBefore = beforeChange_;
  beforeChange_ = shown_;
  shown_ = letter;
  ++changeDepth_;
  emit Change();
  --changeDepth_;
  beforeChange_ = outerBefore;
}

}  // namespace pagetally::widgets
