// SPDX-License-Identifier: MIT
// Start-up, once per run when the window is first shown: the window centred, the settings
// of the previous run loaded and put into the controls, the file list filled, the focus
// on the focus sink.

#include <QLineEdit>
#include <QScreen>
#include <QShowEvent>

#include "platform/fs/DrivePath.h"
#include "settings/Settings.h"
#include "ui/Pagetally.h"
#include "ui/SavedDirectory.h"
#include "ui/widgets/DirListBox.h"
#include "ui/widgets/DriveListBox.h"
#include "ui/widgets/FocusSink.h"

namespace pagetally::ui {

// Left and Top are the outer edge's. Placed before the window system first sees the
// window, the place is taken as the frame's, and a window manager puts the frame there;
// once the window exists but is not framed yet, as in the show event, a window manager
// would put the client area there and the frame above it. Without a window manager the
// client area stands there either way.
void Pagetally::setVisible(bool visible) {
  if (visible && !activated_ && !testAttribute(Qt::WA_WState_Created)) CentreWindow();
  QWidget::setVisible(visible);
}

void Pagetally::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Nothing the user does can be handled before this returns.
  if (!activated_) {
    activated_ = true;
    Form_Activate();
  }
}

void Pagetally::Form_Activate() {
  dfDir = places_.applicationDirectory;
  // The centring came just before the show that runs this (setVisible).
  LoadSettings();
  // The drive change below may run Drive_Change, which overwrites seekDir.
  const std::string savedDirectory = seekDir;
  ext->setText(QString::fromUtf8(extvalue));
  SelectSavedDrive(savedDirectory);
  RestoreSavedDirectory(savedDirectory);
  Dirs->Refresh();
  InitLang();
  PerformAllHTMLsScan();
  ex->setFocus();
  if (!openOnStart_.empty()) OpenDocument(openOnStart_);
}

void Pagetally::CentreWindow() {
  const QScreen* shown = screen();
  const QSize pixels = shown != nullptr ? shown->geometry().size() : QSize();
  windowPlace_ = CentredPlace(static_cast<float>(pixels.width()) * 15.0f,
                              static_cast<float>(pixels.height()) * 15.0f);
  move(PixelsFromTwips(windowPlace_.left), PixelsFromTwips(windowPlace_.top));
}

void Pagetally::SelectSavedDrive(const std::string& savedDirectory) {
  // The fourth line is always the third's drive when this program wrote the file; when
  // the two disagree, the directory is the one to restore.
  if (fs::NamesDrive(savedDirectory) && !fs::SameDriveLetter(savedDirectory, tempDrive)) {
    tempDrive = settings::DriveOf(savedDirectory);
  }
  Drive->SetDrive(tempDrive);
  // Drive_Change made the drive current if the list moved; this covers a list that showed
  // it already. A drive that cannot be made current leaves the current one as it was, and
  // RestoreSavedDirectory then brings the lists, seekDir and the current drive together.
  (void)fs_.ChangeDrive(tempDrive);
}

void Pagetally::RestoreSavedDirectory(const std::string& savedDirectory) {
  const std::string shownDrive = Drive->Drive();
  for (const std::string& candidate : DirectoryCandidates(savedDirectory, shownDrive)) {
    const fs::FsResult<std::string> full = fs_.FullDirectoryPath(candidate);
    // The directory list never leaves the drive that the drive list shows.
    if (!full || !fs::SameDriveLetter(full.value, shownDrive)) continue;
    navigationFailed_ = false;
    if (Dirs->SetPath(candidate) && !navigationFailed_) break;
  }
  // Nothing could be shown, or the list already showed the directory left in the end.
  if (!SeekDirIsShownAndCurrent()) {
    seekDir = Dirs->Path();
    // The list has just read this directory; should it refuse to become current, the list
    // goes back to the current directory, as after a directory change that fails.
    if (fs_.ChangeDrive(seekDir) != fs::FsError::None ||
        fs_.ChangeDirectory(seekDir) != fs::FsError::None) {
      ShowCurrentDirectory();
    }
  }
}

bool Pagetally::SeekDirIsShownAndCurrent() const {
  const fs::FsResult<std::string> full = fs_.FullDirectoryPath(seekDir);
  return full && full.value == Dirs->Path() && fs_.CurrentDirectory() == Dirs->Path();
}

}  // namespace pagetally::ui
