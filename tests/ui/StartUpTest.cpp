// SPDX-License-Identifier: MIT
// Start-up: the window centred and put back into the state of the previous run, and
// settings that cannot be used leaving a window whose lists and directories agree.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include "platform/locale/UserLanguage.h"
#include "tests/ui/TestSite.h"
#include "ui/WindowCentring.h"

namespace pagetally::uitest {
namespace {

using Names = std::vector<std::string>;

}  // namespace

// Checks what a window makes of its settings file when it is first shown, and what closing it
// writes back. The settings tests put a four-line file (language, file extension, directory,
// drive) into a TestSite, open a window and compare its controls, fields and current directory.
// Start-up runs at show, so the file, and any signal spies, have to be in place before that. The
// site is declared before the window, so the window is destroyed first, while the file system it
// works on still exists.
class StartUpTest : public QObject {
  Q_OBJECT

 private slots:
  void restoresADirectoryOnAnotherDrive();
  void savedLaunchDirectoryRunsNoChangeProcedure();
  // QTest ties the two slots together by the _data suffix and runs the test once for each row
  // added here, with a fresh TestSite each time.
  void unusableSettingsFallBack_data();
  void unusableSettingsFallBack();
  void missingFileGivesTheDefaults();
  void handMadeFileWithLfLineEnds();
  void centresTheWindowOnItsScreen();
  void runsOncePerRun();
};

void StartUpTest::restoresADirectoryOnAnotherDrive() {
  TestSite site;
  site.WriteSettings("Russian\r\nhtm\r\nD:\\docs\r\nD:\\\r\n");
  // Not shown yet: start-up would otherwise be over before the spy is connected, and its Change
  // signals would go uncounted.
  auto window = site.OpenWindow(false);
  QSignalSpy dirsChanges(window->controls().Dirs, &widgets::DirListBox::Change);
  window->show();
  // The drive change moved the list to D:\ first; the saved directory came back after.
  QCOMPARE(dirsChanges.count(), 2);
  QCOMPARE(window->controls().ext->text(), QString("htm"));
  QCOMPARE(window->controls().Drive->Drive(), std::string("d: [DATA]"));
  // The drive list keeps the label in its text, while tempDrive holds the text with the label cut
  // off: "d: [DATA]" becomes "d:".
  QCOMPARE(window->fields().tempDrive, std::string("d:"));
  QVERIFY(TestSite::Agree(*window, site.fs, "D:\\docs"));
  QCOMPARE(window->controls().HTMLs->Pattern(), std::string("*.htm"));
  QCOMPARE(Files(*window), (Names{"summary.htm"}));
  QCOMPARE(window->fields().lang, std::string("Russian"));
  QCOMPARE(window->controls().sizes->text(), QString("Размер документа:"));
  QCOMPARE(window->focusWidget(), window->controls().ex);
  window->close();
  // Closing must reproduce the file byte for byte, so a run without changes leaves the next
  // start-up the same state.
  QCOMPARE(site.SettingsFile(), std::string("Russian\r\nhtm\r\nD:\\docs\r\nD:\\\r\n"));
}

// The saved directory is the launch directory C:\web, so start-up has nothing to move and neither
// list may emit Change. Both spies are connected before the window is shown.
void StartUpTest::savedLaunchDirectoryRunsNoChangeProcedure() {
  TestSite site;
  site.WriteSettings("English\r\nhtml\r\nC:\\web\r\nC:\\\r\n");
  auto window = site.OpenWindow(false);
  QSignalSpy driveChanges(window->controls().Drive, &widgets::DriveListBox::Change);
  QSignalSpy dirsChanges(window->controls().Dirs, &widgets::DirListBox::Change);
  window->show();
  QCOMPARE(driveChanges.count(), 0);
  QCOMPARE(dirsChanges.count(), 0);
  // The fourth line as read: no Drive_Change cut it.
  QCOMPARE(window->fields().tempDrive, std::string("C:\\"));
  QVERIFY(TestSite::Agree(*window, site.fs, "C:\\web"));
  // The pattern *.html leaves out page.htm and notes, and sub\deep.html lies in another directory.
  QCOMPARE(Files(*window), (Names{"a..html", "index.html"}));
}

// The last two columns are the expected drive text and the directory that TestSite::Agree must
// find in all its places.
void StartUpTest::unusableSettingsFallBack_data() {
  QTest::addColumn<QByteArray>("settings");
  QTest::addColumn<bool>("removeD");
  QTest::addColumn<QByteArray>("drive");
  QTest::addColumn<QByteArray>("directory");
  // Wraps the literals because QTest stores a bare const char* as a QString, which would not match
  // the QByteArray columns.
  const auto row = [](const char* name, const char* lines, bool removeD, const char* drive,
                      const char* directory) {
    QTest::newRow(name) << QByteArray(lines) << removeD << QByteArray(drive)
                        << QByteArray(directory);
  };
  // Both x and gone are missing, so the search climbs two levels: C:\web\sub\gone\x,
  // C:\web\sub\gone, then C:\web\sub, which exists.
  row("missing directory: nearest parent", "English\r\nhtml\r\nC:\\web\\sub\\gone\\x\r\nC:\\\r\n",
      false, "c:", "C:\\web\\sub");
  row("missing directory under the launch directory",
      "English\r\nhtml\r\nC:\\web\\gone\r\nC:\\\r\n", false, "c:", "C:\\web");
  row("missing directory on another drive", "English\r\nhtml\r\nD:\\gone\r\nD:\\\r\n", false,
      "d: [DATA]", "D:\\");
  row("empty directory line: the drive's root", "English\r\nhtml\r\n\r\nC:\\\r\n", false,
      "c:", "C:\\");
  // No parent of E:\x can be used while the list shows c:, so the window stays in the launch
  // directory.
  row("drive that does not exist", "English\r\nhtml\r\nE:\\x\r\nE:\\\r\n", false, "c:", "C:\\web");
  // These settings are good in themselves; removeD takes the drive away, so the result is the same
  // as for a drive that does not exist.
  row("drive without medium", "English\r\nhtml\r\nD:\\docs\r\nD:\\\r\n", true, "c:", "C:\\web");
  row("empty drive line", "English\r\nhtml\r\nC:\\web\\sub\r\n\r\n", false, "c:", "C:\\web\\sub");
  // Where the two lines disagree, the directory line decides: the window ends on C:, not on D:.
  row("drive line names another drive", "English\r\nhtml\r\nC:\\web\\sub\r\nD:\\\r\n", false,
      "c:", "C:\\web\\sub");
  // Lower case, forward slashes, a doubled and a trailing separator must all come out as the
  // spelling on the disk, because Agree compares the strings exactly.
  row("directory in another spelling", "English\r\nhtml\r\nc:/WEB//Sub/\r\nc:\\\r\n", false,
      "c:", "C:\\web\\sub");
}

void StartUpTest::unusableSettingsFallBack() {
  QFETCH(QByteArray, settings);
  QFETCH(bool, removeD);
  QFETCH(QByteArray, drive);
  QFETCH(QByteArray, directory);
  TestSite site;
  site.WriteSettings(settings.toStdString());
  // Has to come before OpenWindow, which shows the window and so runs start-up.
  if (removeD) site.faulty.RemoveDrive('d');
  const auto window = site.OpenWindow();
  QCOMPARE(window->controls().Drive->Drive(), drive.toStdString());
  QVERIFY(TestSite::Agree(*window, site.fs, directory.toStdString()));
  QCOMPARE(window->focusWidget(), window->controls().ex);
}

void StartUpTest::missingFileGivesTheDefaults() {
  TestSite site;
  const auto window = site.OpenWindow();
  QCOMPARE(window->fields().lang, locale::UserLanguage());
  QCOMPARE(window->controls().ext->text(), QString("html"));
  QCOMPARE(window->controls().Drive->Drive(), std::string("c:"));
  QVERIFY(TestSite::Agree(*window, site.fs, "C:\\web"));
  // dfDir is the application directory from the site's places, not the launch directory.
  QCOMPARE(window->fields().dfDir, std::string("C:\\app"));
  window->close();
  QCOMPARE(site.SettingsFile(), locale::UserLanguage() + "\r\nhtml\r\nC:\\web\r\nC:\\\r\n");
}

// Written by hand with LF line ends: read as four lines, and the closing writes CR LF.
void StartUpTest::handMadeFileWithLfLineEnds() {
  TestSite site;
  site.WriteSettings("English\nhtm\nC:\\web\nC:\\\n");
  const auto window = site.OpenWindow();
  QCOMPARE(window->fields().lang, std::string("English"));
  QCOMPARE(window->controls().sizes->text(), QString("Sizes:"));
  QCOMPARE(window->controls().ext->text(), QString("htm"));
  QVERIFY(TestSite::Agree(*window, site.fs, "C:\\web"));
  window->close();
  QCOMPARE(site.SettingsFile(), std::string("English\r\nhtm\r\nC:\\web\r\nC:\\\r\n"));
}

void StartUpTest::centresTheWindowOnItsScreen() {
  TestSite site;
  const auto window = site.OpenWindow();
  const QSize screen = window->screen()->geometry().size();
  // Screen pixels become twips at 15 to the pixel: 800 x 600 pixels are 12000 x 9000 twips.
  const ui::TwipsPlace expected = ui::CentredPlace(static_cast<float>(screen.width()) * 15.0f,
                                                   static_cast<float>(screen.height()) * 15.0f);
  QCOMPARE(window->windowPlaceTwips().left, expected.left);
  QCOMPARE(window->windowPlaceTwips().top, expected.top);
  // The place in twips may fall between pixels: 1117.5 / 15 is 74.5, which is expected to round to
  // 75.
  QCOMPARE(window->pos(),
           QPoint(ui::PixelsFromTwips(expected.left), ui::PixelsFromTwips(expected.top)));
  // The offscreen screen is 800 x 600 pixels unless told otherwise.
  if (screen == QSize(800, 600)) {
    // Fixed numbers, so that an error in CentredPlace itself shows; the comparisons above would
    // share it. 1395 twips on either side of 12000 leave 9210 for the window.
    QCOMPARE(window->windowPlaceTwips().left, 1395.0f);
    QCOMPARE(window->windowPlaceTwips().top, 1117.5f);
  }
}

// Changes the extension box after start-up, then hides and shows the window. A second start-up
// would read the file again and put "html" back.
void StartUpTest::runsOncePerRun() {
  TestSite site;
  site.WriteSettings("English\r\nhtml\r\nC:\\web\r\nC:\\\r\n");
  const auto window = site.OpenWindow();
  User(window->controls().ext)->setText("htm");
  window->hide();
  window->show();
  QCOMPARE(window->controls().ext->text(), QString("htm"));
  // Setting the text alone does not touch the file list, so the pattern is still the one from
  // start-up.
  QCOMPARE(window->controls().HTMLs->Pattern(), std::string("*.html"));
}

}  // namespace pagetally::uitest

QTEST_MAIN(pagetally::uitest::StartUpTest)
#include "StartUpTest.moc"
