// SPDX-License-Identifier: MIT
// Folder navigation: the drive list, the directory list and the file list kept in step
// with seekDir and the current drive and directory, and the scan of a clicked document.
//
// After each procedure here, seekDir, the directory list's Path, the file list's Path and
// the current directory name the same directory, on the current drive. A drive or
// directory that cannot be used leaves the previous ones selected.

#include <QLineEdit>
#include <QSignalBlocker>

#include "refs/ConfiguredScan.h"
#include "ui/DriveLabelCut.h"
#include "ui/Pagetally.h"
#include "ui/SavedDirectory.h"
#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/DirListBox.h"
#include "ui/widgets/DriveListBox.h"
#include "ui/widgets/FileListBox.h"
#include "ui/widgets/FocusSink.h"
#include "ui/widgets/ResultListBox.h"

namespace pagetally::ui {
namespace {

std::string TextOf(const QLineEdit* box) {
  return box->text().toUtf8().toStdString();
}

}  // namespace

void Pagetally::Drive_Change() {
  const widgets::BusyCursor busy(Drive);
  const char previousDrive = fs_.CurrentDrive();
  tempDrive = Drive->Drive();
  tempDrive = CutDriveLabel(tempDrive).text;
  seekDir = tempDrive;

  navigationFailed_ = false;
  // The drive text is read again, whole: its first letter names the drive.
  if (fs_.ChangeDrive(Drive->Drive()) != fs::FsError::None) {
    ReturnToDrive(previousDrive);
    return;
  }
  // Dirs_Change runs inside this assignment and takes seekDir over from the list.
  bool shown = Dirs->SetPath(seekDir);
  if (!shown && !navigationFailed_) shown = ShowNearestExistingParent();
  if (!shown || navigationFailed_) {
    ReturnToDrive(previousDrive);
    return;
  }
  Dirs->Refresh();
}

void Pagetally::Dirs_Change() {
  const widgets::BusyCursor busy(Dirs->viewport());
  seekDir = Dirs->Path();
  if (fs_.ChangeDirectory(seekDir) != fs::FsError::None) {
    navigationFailed_ = true;
    ShowCurrentDirectory();
    ex->setFocus();
    return;
  }
  PerformAllHTMLsScan();
  ex->setFocus();
}

void Pagetally::PerformAllHTMLsScan() {
  const std::string pattern = "*." + TextOf(ext);
  HTMLs->SetPath(seekDir);
  HTMLs->SetPattern(pattern);
  HTMLs->Refresh();
  extvalue = TextOf(ext);
}

void Pagetally::HTMLs_Click() {
  const widgets::BusyCursor busy(HTMLs->viewport());
  scan_->ScanSize(seekDir, lang, HTMLs->List(HTMLs->ListIndex()), *SizesL);
  scannedDir_ = seekDir;
  ex->setFocus();
}

// Only inside Drive_Change, when the drive's current directory could not be shown. One that
// was deleted since the drive was left would keep the drive out of reach for the rest of
// the run; its nearest parent that still exists stands in, as for a saved directory at
// start-up. A directory that exists but cannot be read or entered still fails.
bool Pagetally::ShowNearestExistingParent() {
  const std::string current = fs_.CurrentDirectory();
  const fs::FsError error = fs_.FullDirectoryPath(current).error;
  if (error != fs::FsError::NotFound && error != fs::FsError::NotADirectory) return false;
  for (const std::string& candidate : DirectoryCandidates(current, tempDrive)) {
    if (candidate != current && Dirs->SetPath(candidate)) return true;
  }
  return false;
}

// Only inside Drive_Change: sending the drive list back there raises no second Change.
void Pagetally::ReturnToDrive(char drive) {
  const std::string letter(1, drive);
  Drive->SetDrive(letter);
  // The drive was current a moment ago, and a change that failed has left it current. Should
  // its medium have gone meanwhile, no drive is better placed to return to.
  (void)fs_.ChangeDrive(letter);
  tempDrive = CutDriveLabel(Drive->Drive()).text;
  ShowCurrentDirectory();
  ex->setFocus();
}

// The directory list back on the current directory, which is where it was before a
// navigation that failed; no change procedure runs.
void Pagetally::ShowCurrentDirectory() {
  {
    const QSignalBlocker blocker(Dirs);
    Dirs->SetPath(fs_.CurrentDirectory());
  }
  seekDir = Dirs->Path();
}

}  // namespace pagetally::ui
