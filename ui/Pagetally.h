#pragma once

// The main window. Its fields and procedures are the program's whole state and behaviour:
// the controls of the layout table, the fields that navigation, the language and the
// settings file share, and the event procedures that the controls' events run. Every
// procedure runs on the user-interface thread, to its end, and change procedures run
// nested inside the assignment to Drive or Path that raised them.
//
// The window never touches the process's working directory, the real home or the real
// application directory on its own: the file system and the settings places come in.

#include <QWidget>
#include <string>

#include "platform/fs/FileSystem.h"
#include "scan/DocumentScan.h"
#include "scan/StreamingReferenceScanner.h"
#include "settings/SettingsLocation.h"
#include "ui/ControlLayout.h"
#include "ui/WindowCentring.h"

class QLabel;
class QLineEdit;
class QTextEdit;

namespace pagetally::widgets {
class CommandButton;
class DirListBox;
class DriveListBox;
class FileListBox;
class FocusSink;
class ResultListBox;
}  // namespace pagetally::widgets

namespace pagetally::ui {

class Pagetally : public QWidget {
  Q_OBJECT

 public:
  // `places` gives the application directory (dfDir) and the per-user fallback for the
  // settings file, both as drive paths.
  Pagetally(fs::FileSystem& fileSystem, settings::SettingsLocation places,
            QWidget* parent = nullptr);
  ~Pagetally() override;

  // Start-up, once per run: the first time the window is shown.
  void Form_Activate();
  // Shut-down: stores the settings, at most once, whatever closes the window; never
  // keeps it open.
  void Form_Unload();

  void Leave_Click();
  void ex_KeyPress(int KeyAscii);
  void Drive_Change();
  void Dirs_Change();
  void PerformAllHTMLsScan();
  void HTMLs_Click();
  void InitLang();
  void interface_MouseUp(Qt::MouseButton Button);
  void LoadSettings();
  void StoreSettings();

  // Where start-up put the window, in twips, as computed.
  TwipsPlace windowPlaceTwips() const { return windowPlace_; }
  bool activated() const { return activated_; }

  // Controls, named as the layout table names them.
  QLabel* DriveCap = nullptr;
  widgets::DriveListBox* Drive = nullptr;
  QLabel* DirCap = nullptr;
  widgets::DirListBox* Dirs = nullptr;
  QLabel* docs = nullptr;
  widgets::FileListBox* HTMLs = nullptr;
  QLabel* ExtCap = nullptr;
  QLineEdit* ext = nullptr;
  QLabel* sizes = nullptr;
  widgets::ResultListBox* SizesL = nullptr;
  QLineEdit* url = nullptr;
  QLabel* itshelp = nullptr;
  QTextEdit* help = nullptr;
  widgets::CommandButton* interface = nullptr;
  widgets::CommandButton* Leave = nullptr;
  QLineEdit* Text2 = nullptr;
  widgets::FocusSink* ex = nullptr;

  // Fields shared by the procedures; texts are bytes.
  std::string dfDir;      // the application directory
  std::string dfDrive;    // its first three characters
  std::string lang;       // "Russian", "English" or any text read from the settings
  std::string extvalue;   // the extension last applied to the file list
  std::string seekDir;    // the scan directory
  std::string tempDrive;  // the drive text, cut to letter and colon by Drive_Change
  int iSeek1 = 0;
  int iSeek2 = 0;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // The settings places with the application directory that start-up determined.
  settings::SettingsLocation SettingsPlaces() const;
  // PagetallyLayout.cpp
  void SetUpWindow();
  void CreateControls();
  void SetTabOrder();
  void ConnectEvents();
  template <class Control>
  Control* Place(Control* control, ControlId id);

  // PagetallyNavigation.cpp
  bool ShowNearestExistingParent();
  void ReturnToDrive(char drive);
  void ShowCurrentDirectory();

  // PagetallyStartUp.cpp
  void CentreWindow();
  void SelectSavedDrive(const std::string& savedDirectory);
  void RestoreSavedDirectory(const std::string& savedDirectory);
  bool SeekDirIsShownAndCurrent() const;

  fs::FileSystem& fs_;
  settings::SettingsLocation places_;
  scan::StreamingReferenceScanner scanner_;
  scan::DocumentScan scan_;
  TwipsPlace windowPlace_;
  bool activated_ = false;
  bool unloaded_ = false;
  // Set by Dirs_Change when the directory the list moved to could not be made current.
  bool navigationFailed_ = false;
};

}  // namespace pagetally::ui
