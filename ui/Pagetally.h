// SPDX-License-Identifier: MIT
#pragma once

// The main window. Its fields and procedures are the program's whole state and behaviour:
// the controls of the layout table, the fields that navigation, the language and the
// settings file share, and the event procedures that the controls' events run. Every
// procedure runs on the user-interface thread, to its end, and change procedures run
// nested inside the assignment to Drive or Path that raised them.
//
// The controls and fields keep the names of the window's design. The window alone changes
// them; outside code reads them through controls() and fields(), both read-only.
//
// The window never touches the process's working directory, the real home or the real
// application directory on its own: the file system and the settings places come in.

#include <QWidget>
#include <bit>
#include <memory>
#include <string>

#include "platform/fs/FileSystem.h"
#include "settings/SettingsLocation.h"
#include "ui/ControlLayout.h"
#include "ui/WindowCentring.h"

class QLabel;
class QLineEdit;
class QTextEdit;

// The scan is the window's own and is reached from two of its source files alone, so its
// headers stay out of everyone else's.
namespace pagetally::refs {
class ConfiguredScan;
}  // namespace pagetally::refs

namespace pagetally::widgets {
class AddressBox;
class CommandButton;
class DirListBox;
class DriveListBox;
class FileListBox;
class FocusSink;
class ResultListBox;
}  // namespace pagetally::widgets

namespace pagetally::ui {

struct InterfaceTexts;

// The seventeen controls, named as the layout table names them. `Ref` is T* for the
// window, which changes them, and const T* for the read-only view that others get.
template <template <class> class Ref>
struct PagetallyControls {
  Ref<QLabel> DriveCap = nullptr;
  Ref<widgets::DriveListBox> Drive = nullptr;
  Ref<QLabel> DirCap = nullptr;
  Ref<widgets::DirListBox> Dirs = nullptr;
  Ref<QLabel> docs = nullptr;
  Ref<widgets::FileListBox> HTMLs = nullptr;
  Ref<QLabel> ExtCap = nullptr;
  Ref<QLineEdit> ext = nullptr;
  Ref<QLabel> sizes = nullptr;
  Ref<widgets::ResultListBox> SizesL = nullptr;
  Ref<widgets::AddressBox> url = nullptr;
  Ref<QLabel> itshelp = nullptr;
  Ref<QTextEdit> help = nullptr;
  Ref<widgets::CommandButton> interface = nullptr;
  Ref<widgets::CommandButton> Leave = nullptr;
  Ref<widgets::AddressBox> Text2 = nullptr;
  Ref<widgets::FocusSink> ex = nullptr;
};
template <class T>
using Changeable = T*;
template <class T>
using ReadOnly = const T*;

// The fields that the procedures share; texts are bytes. The drive-label positions iSeek1
// and iSeek2 live in Drive_Change alone, and the application drive is not kept: the
// settings file is reached by its full path, with no drive made current for it.
struct PagetallyFields {
  std::string dfDir;      // the application directory
  std::string lang;       // "Russian", "English" or any text read from the settings
  std::string extvalue;   // the extension last applied to the file list
  std::string seekDir;    // the scan directory
  std::string tempDrive;  // the drive text, cut to letter and colon by Drive_Change
};

class Pagetally : public QWidget, private PagetallyControls<Changeable>, private PagetallyFields {
  Q_OBJECT

 public:
  using Controls = PagetallyControls<ReadOnly>;
  using Fields = PagetallyFields;

  // `places` gives the application directory (dfDir) and the per-user fallback for the
  // settings file, both as drive paths.
  Pagetally(fs::FileSystem& fileSystem, settings::SettingsLocation places,
            QWidget* parent = nullptr);
  ~Pagetally() override;

  // The controls and the fields, to read. A pointer to T and to const T look alike in
  // memory, so the window's own set is the read-only set, bit for bit.
  Controls controls() const {
    return std::bit_cast<Controls>(static_cast<const PagetallyControls<Changeable>&>(*this));
  }
  const Fields& fields() const { return *this; }

  // Start-up, once per run, the first time the window is shown: loads the settings and
  // puts them into the controls, fills the file list, focuses the sink. The window was
  // centred on the screen just before that show.
  void Form_Activate();
  // Shut-down: stores the settings, at most once, whatever closes the window; never keeps
  // it open. Before start-up it stores nothing, since nothing was loaded.
  void Form_Unload();

  // The exit button: closes the window.
  void Leave_Click();
  // A character typed on the focus sink: Esc (27) closes the window, others do nothing.
  void ex_KeyPress(int KeyAscii);
  // Another drive picked: the directory list moves to that drive's current directory; a
  // drive that cannot be used leaves the previous one selected.
  void Drive_Change();
  // Another directory shown: it becomes seekDir and the current directory, and the file
  // list is refilled.
  void Dirs_Change();
  // Refills the file list: seekDir with "*." and the extension box's text; extvalue takes
  // that text.
  void PerformAllHTMLsScan();
  // A document clicked: the selection is shown, then the scan fills the result list.
  void HTMLs_Click();
  // Puts the text set that lang selects into the controls; any other lang changes nothing.
  void InitLang();
  // A mouse button released after a press on the language button: switches lang between
  // Russian and English and applies the texts.
  void interface_MouseUp(Qt::MouseButton Button);
  // The result list's "Save as a picture": the HTML report of the document scanned last,
  // to a file chosen in a save dialog, then opened in the desktop's browser.
  void SavePicture();
  // Writes that page to `hostPath`; false when there is no scan or the file cannot be written.
  bool WritePicture(const std::string& hostPath) const;
  // Reads lang, extvalue, seekDir and tempDrive from the settings file, defaults for what
  // is missing.
  void LoadSettings();
  // Writes lang, extvalue and seekDir to the settings file; a failure goes to stderr.
  void StoreSettings();

  // The document named on the command line, a host path: start-up ends by opening it.
  void OpenOnStart(std::string hostPath) { openOnStart_ = std::move(hostPath); }
  // Opens the folder of the file at `hostPath` as the user would (drive, then directory)
  // and weighs the file as a click on it would, whether the file list shows it or not;
  // the focus goes to the focus sink. A path that names no file, or whose folder cannot
  // be opened, changes nothing but a message on stderr; returns whether it opened.
  bool OpenDocument(const std::string& hostPath);

  // Where start-up put the window, in twips, as computed.
  TwipsPlace windowPlaceTwips() const { return windowPlace_; }
  bool activated() const { return activated_; }

  void setVisible(bool visible) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // A file dropped anywhere on the window is opened as OpenDocument opens it.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // The settings places, with the application directory that start-up determined.
  settings::SettingsLocation SettingsPlaces() const;
  // PagetallyLayout.cpp.
  // The frame: caption, icon, fixed size, minimise and close only.
  void SetUpWindow();
  // The seventeen controls, each at its place with its design-time texts.
  void CreateControls();
  // Tab moves the focus in the order of the layout table's tab list.
  void SetTabOrder();
  // Captions linked to what they name, a focus ring on every control that can hold the
  // focus, and the extension's caption on its box's baseline.
  void LinkCaptions();
  // PagetallyLanguage.cpp: what assistive technology says of the controls, in the
  // language of `texts`.
  void ApplyAccessibleTexts(const InterfaceTexts& texts);
  // Each control event to its procedure, typed.
  void ConnectEvents();
  // One control given its name, role, place and design-time texts from the table.
  template <class Control>
  Control* Place(Control* control, ControlId id);

  // PagetallyNavigation.cpp: the ways back when a drive or directory cannot be used.
  // The nearest existing parent of a drive's current directory that was deleted, shown.
  bool ShowNearestExistingParent();
  // The drive list and the current drive back on `drive`, with its current directory.
  void ReturnToDrive(char drive);
  // The directory list back on the current directory, with no change procedure run.
  void ShowCurrentDirectory();

  // PagetallyStartUp.cpp.
  // The window's outer edge centred for an outer size of 9210 x 6765 twips.
  void CentreWindow();
  // The saved drive selected; the saved directory's own when the fourth line names another.
  void SelectSavedDrive(const std::string& savedDirectory);
  // The saved directory shown, or its nearest existing parent, or the drive's root.
  void RestoreSavedDirectory(const std::string& savedDirectory);
  // Whether seekDir, the directory list and the current directory name one directory.
  bool SeekDirIsShownAndCurrent() const;

  fs::FileSystem& fs_;
  settings::SettingsLocation places_;
  std::unique_ptr<refs::ConfiguredScan> scan_;  // by the classic rules, as the design reads
  std::string scannedDir_;                      // seekDir of that scan; empty before one
  TwipsPlace windowPlace_;
  bool activated_ = false;
  bool unloaded_ = false;
  // Set by Dirs_Change when the directory the list moved to could not be made current.
  bool navigationFailed_ = false;
  std::string openOnStart_;
};

}  // namespace pagetally::ui
