// SPDX-License-Identifier: MIT
#pragma once

// A small site on two drives for the window tests, with the window's settings places in
// the same tree, so no test touches the real home or application directory.
//
//   C:\web          index.html (600 bytes, pulls in img\logo.gif of 300), page.htm,
//                   notes (no dot), a..html, sub\deep.html
//   C:\app          the application directory (settings file here)
//   C:\home         the per-user fallback lives below it
//   D: [DATA]       docs\report.html, docs\summary.htm, docs\old\, plain.htm at its root
//
// The launch directory is C:\web.

#include <memory>
#include <string>

#include "platform/fs/LinuxFileSystem.h"
#include "settings/SettingsLocation.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/TempTree.h"
#include "tests/ui/DirectoryChangeFault.h"
#include "ui/Pagetally.h"
#include "ui/widgets/AddressBox.h"
#include "ui/widgets/CommandButton.h"
#include "ui/widgets/DirListBox.h"
#include "ui/widgets/DriveListBox.h"
#include "ui/widgets/FileListBox.h"
#include "ui/widgets/FocusSink.h"
#include "ui/widgets/ResultListBox.h"

namespace pagetally::uitest {

class TestSite {
 public:
  TestSite();

  // Writes the settings file of a previous run.
  void WriteSettings(const std::string& bytes) const;
  // The settings file's bytes, or "<none>" when there is none.
  std::string SettingsFile() const;
  // How often the settings file has been replaced through the file system.
  int StoreCount() const;

  // Whether seekDir, the directory list, the file list and the current directory all
  // name `directory`, on the current drive.
  static bool Agree(const ui::Pagetally& window, const fs::FileSystem& fs,
                    const std::string& directory);

  // A window on the site, shown (so start-up has run) unless `show` is false.
  std::unique_ptr<ui::Pagetally> OpenWindow(bool show = true);

  testsupport::TempTree c;
  testsupport::TempTree d;
  std::unique_ptr<fs::LinuxFileSystem> real;
  testsupport::FaultyFileSystem faulty;  // forwards to `real` until told to fail
  DirectoryChangeFault fs;               // the window's, forwards to `faulty`
  const settings::SettingsLocation places{"C:\\app", "C:\\home\\.config\\pagetally"};
};

// A control as the user's keys and clicks reach it. The window gives its controls out
// read-only; a test, like the user, changes them only through the input events it sends.
template <class Control>
Control* User(const Control* control) {
  return const_cast<Control*>(control);
}

// The lines of the result list.
std::vector<std::string> Lines(const ui::Pagetally& window);
// The names that the file list shows.
std::vector<std::string> Files(const ui::Pagetally& window);

// A mouse click on the file list's entry `name`, as the user makes it.
void ClickFile(ui::Pagetally& window, const std::string& name);
// A double click on the directory list's entry `name`, as the user makes it.
void DoubleClickDirectory(ui::Pagetally& window, const std::string& name);

}  // namespace pagetally::uitest
