// SPDX-License-Identifier: MIT
// Opening a document by its path: named on the command line or dropped on the window. The
// window goes where the user would go by hand, drive first, then directory, and weighs the
// document as a click on it would.

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <cstdio>
#include <optional>

#include "refs/ConfiguredScan.h"
#include "ui/Pagetally.h"
#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/DirListBox.h"
#include "ui/widgets/DriveListBox.h"
#include "ui/widgets/FileListBox.h"
#include "ui/widgets/FocusSink.h"
#include "ui/widgets/ResultListBox.h"

namespace pagetally::ui {
namespace {

void Complain(const std::string& hostPath, const std::string& what) {
  std::fprintf(stderr, "pagetally: '%s' %s\n", hostPath.c_str(), what.c_str());
}

// The one local file a drag carries, as host bytes; nothing for anything else.
std::optional<std::string> DroppedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return std::nullopt;
  const QUrl url = data->urls().front();
  if (!url.isLocalFile()) return std::nullopt;
  return QFile::encodeName(url.toLocalFile()).toStdString();
}

}  // namespace

bool Pagetally::OpenDocument(const std::string& hostPath) {
  const fs::HostFileLookup found = fs_.LookUpHostFile(hostPath);
  if (found.error == fs::FsError::NotFound) {
    Complain(hostPath, "does not exist");
    return false;
  }
  if (found.error == fs::FsError::NotAFile) {
    Complain(hostPath, "is not an ordinary file");
    return false;
  }
  if (!found.ok()) {
    Complain(hostPath, "cannot be read: " + found.hostReason);
    return false;
  }
  const fs::FsResult<std::string> directory = fs_.ToDrivePath(found.hostDirectory);
  if (!directory) {
    Complain(hostPath, "lies in a folder that no drive shows");
    return false;
  }
  // As the user goes: the drive list first, whose change moves the directory list to that
  // drive; then the directory. Each change procedure keeps the lists, seekDir and the
  // current directory together, or leaves them where they were when it fails.
  Drive->SetDrive(directory.value);
  navigationFailed_ = false;
  const fs::FsResult<std::string> full = fs_.FullDirectoryPath(directory.value);
  if (!full || fs_.ChangeDrive(directory.value) != fs::FsError::None ||
      !Dirs->SetPath(full.value) || navigationFailed_ || Dirs->Path() != full.value ||
      seekDir != full.value) {
    Complain(hostPath, "lies in a folder that cannot be opened");
    ex->setFocus();
    return false;
  }
  for (int i = 0; i < HTMLs->ListCount(); ++i) {
    if (HTMLs->List(i) == found.name) HTMLs->setCurrentRow(i);
  }
  {
    const widgets::BusyCursor busy(HTMLs->viewport());
    scan_->ScanSize(seekDir, lang, found.name, *SizesL);
  }
  ex->setFocus();
  return true;
}

void Pagetally::dragEnterEvent(QDragEnterEvent* event) {
  if (DroppedFile(event->mimeData())) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void Pagetally::dropEvent(QDropEvent* event) {
  const std::optional<std::string> file = DroppedFile(event->mimeData());
  if (!file) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  OpenDocument(*file);
}

}  // namespace pagetally::ui
