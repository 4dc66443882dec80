// SPDX-License-Identifier: MIT
// Folder navigation: drive and directory changes keep seekDir, the lists and the current
// directory in step; the file list follows the extension box only when it is refilled; a
// click on a document runs the scan.

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "tests/ui/TestSite.h"

namespace pagetally::uitest {
namespace {

// The four lines are language, extension, folder and drive root. Some tests compare the saved file
// with this same text, so it has to be complete, with the last line break.
const std::string kEnglish = "English\r\nhtml\r\nC:\\web\r\nC:\\\r\n";
using Names = std::vector<std::string>;

}  // namespace

// Agree is the common check after each move: it takes the window, the file system and the folder
// expected. The tests of failed moves use it as well, to show that nothing was left half changed.
class NavigationTest : public QObject {
  Q_OBJECT

 private slots:
  void labelledDriveIsCutToLetterAndColon();
  void pickedDriveShowsItsCurrentDirectory();
  void doubleClickOpensADirectoryWithTheExtensionInTheBox();
  void typedExtensionWaitsForTheNextRefresh();
  void emptyExtensionAndLeadingDotStayInThePattern();
  void clickOnADocumentFillsTheResultList();
  void driveWithoutMediumLeavesThePreviousOneSelected();
  void directoryThatCannotBeEnteredLeavesThePreviousOne();
  void driveWhoseDirectoryCannotBeEnteredLeavesThePreviousOne();
};

void NavigationTest::labelledDriveIsCutToLetterAndColon() {
  TestSite site;
  site.WriteSettings(kEnglish);
  const auto window = site.OpenWindow();
  // The drive box shows the label as well, "d: [DATA]", while tempDrive keeps just the first two
  // characters, "d:", the part that can stand in a path.
  QVERIFY(User(window->controls().Drive)->SetDrive("d"));
  QCOMPARE(window->controls().Drive->Drive(), std::string("d: [DATA]"));
  QCOMPARE(window->fields().tempDrive, std::string("d:"));
  // D:'s current directory is its root, which ends with the separator.
  QVERIFY(TestSite::Agree(*window, site.fs, "D:\\"));
  QCOMPARE(Files(*window), (Names{}));
  QCOMPARE(QApplication::focusWidget(), window->controls().ex);
}

void NavigationTest::pickedDriveShowsItsCurrentDirectory() {
  TestSite site;
  site.WriteSettings("English\r\nhtm\r\nC:\\web\r\nC:\\\r\n");
  // Each drive has a current directory of its own. D:'s is set before the window opens, and the
  // window still starts in C:\web from the settings; docs comes up when D: is picked.
  QCOMPARE(site.real->ChangeDirectory("D:\\docs"), fs::FsError::None);
  const auto window = site.OpenWindow();
  // The user picks the next drive with the keyboard.
  User(window->controls().Drive)->setFocus();
  QTest::keyClick(User(window->controls().Drive), Qt::Key_Down);
  QVERIFY(TestSite::Agree(*window, site.fs, "D:\\docs"));
  QCOMPARE(Files(*window), (Names{"summary.htm"}));
  QCOMPARE(QApplication::focusWidget(), window->controls().ex);

  User(window->controls().Drive)->setFocus();
  // Going back to C: returns to C:\web and not to the root, because C: kept its current directory
  // while D: was shown.
  QTest::keyClick(User(window->controls().Drive), Qt::Key_Up);
  QCOMPARE(window->fields().tempDrive, std::string("c:"));
  QVERIFY(TestSite::Agree(*window, site.fs, "C:\\web"));
  QCOMPARE(Files(*window), (Names{"page.htm"}));
}

void NavigationTest::doubleClickOpensADirectoryWithTheExtensionInTheBox() {
  TestSite site;
  site.WriteSettings(kEnglish);
  const auto window = site.OpenWindow();
  QCOMPARE(Files(*window), (Names{"a..html", "index.html"}));
  DoubleClickDirectory(*window, "sub");
  QVERIFY(TestSite::Agree(*window, site.fs, "C:\\web\\sub"));
  QCOMPARE(Files(*window), (Names{"deep.html"}));
  QCOMPARE(QApplication::focusWidget(), window->controls().ex);

  // The new extension is set between two moves and takes effect with the second. The list of
  // C:\web\sub also offers its parent, so a double click on "web" goes up, and the refill there
  // reads the box: "*." and "htm" give "*.htm".
  User(window->controls().ext)->setText("htm");
  DoubleClickDirectory(*window, "web");
  QVERIFY(TestSite::Agree(*window, site.fs, "C:\\web"));
  QCOMPARE(window->controls().HTMLs->Pattern(), std::string("*.htm"));
  QCOMPARE(window->fields().extvalue, std::string("htm"));
  QCOMPARE(Files(*window), (Names{"page.htm"}));
}

void NavigationTest::typedExtensionWaitsForTheNextRefresh() {
  TestSite site;
  site.WriteSettings(kEnglish);
  const auto window = site.OpenWindow();
  User(window->controls().ext)->setFocus();
  // Typing adds to the text already in the box. The list is not refilled, so index.html is still
  // there to be clicked, and neither the pattern nor extvalue moves.
  QTest::keyClicks(User(window->controls().ext), "x");  // "htmlx"
  ClickFile(*window, "index.html");
  QCOMPARE(window->controls().HTMLs->Pattern(), std::string("*.html"));
  QCOMPARE(window->fields().extvalue, std::string("html"));
  QTest::keyClick(User(window->controls().ex), Qt::Key_Escape);
  // The settings take the extension from the last refill, "html", and not the "htmlx" still
  // standing in the box.
  QCOMPARE(site.SettingsFile(), kEnglish);
}

void NavigationTest::emptyExtensionAndLeadingDotStayInThePattern() {
  TestSite site;
  site.WriteSettings(kEnglish);
  const auto window = site.OpenWindow();
  User(window->controls().ext)->clear();
  // Going down and up again is just a way to refill the list of C:\web with the changed box.
  DoubleClickDirectory(*window, "sub");
  DoubleClickDirectory(*window, "web");
  // An empty box leaves the bare "*.", which here lists the name without a dot, "notes", and not
  // every file.
  QCOMPARE(window->controls().HTMLs->Pattern(), std::string("*."));
  QCOMPARE(Files(*window), (Names{"notes"}));
  QCOMPARE(window->fields().extvalue, std::string());

  User(window->controls().ext)->setText(".html");
  DoubleClickDirectory(*window, "sub");
  DoubleClickDirectory(*window, "web");
  // The dot typed by the user is kept beside the one the pattern brings, so ".html" gives
  // "*..html". That fits a..html with its two dots but not index.html.
  QCOMPARE(window->controls().HTMLs->Pattern(), std::string("*..html"));
  QCOMPARE(Files(*window), (Names{"a..html"}));
  QTest::keyClick(User(window->controls().ex), Qt::Key_Escape);
  QCOMPARE(site.SettingsFile(), std::string("English\r\n.html\r\nC:\\web\r\nC:\\\r\n"));
}

void NavigationTest::clickOnADocumentFillsTheResultList() {
  TestSite site;
  site.WriteSettings(kEnglish);
  const auto window = site.OpenWindow();
  // The focus starts somewhere else, so the later check shows that the click moved it to ex.
  User(window->controls().ext)->setFocus();
  ClickFile(*window, "index.html");
  // The numbers have to agree with each other: 600 and 300 bytes make 900, and 2 processed with 0
  // absent make 2. The picture is named by its path relative to the document.
  QCOMPARE(Lines(*window),
           (Names{"index.html :  600 bytes", "img/logo.gif :  300 bytes", "Processed:  2 files",
                  "Absent:  0 files", "Total:  2 files", "Total size:  900 bytes"}));
  QCOMPARE(QApplication::focusWidget(), window->controls().ex);
  // The scan leaves the scan directory current.
  QVERIFY(TestSite::Agree(*window, site.fs, "C:\\web"));
  // A second click on the same entry scans again.
  User(window->controls().SizesL)->Clear();
  // The list was emptied first, so the six lines can come from the second scan alone.
  ClickFile(*window, "index.html");
  QCOMPARE(Lines(*window).size(), std::size_t(6));
}

void NavigationTest::driveWithoutMediumLeavesThePreviousOneSelected() {
  TestSite site;
  site.WriteSettings(kEnglish);
  const auto window = site.OpenWindow();
  // Removed after the window has opened, so the drive box still offers D: and the failure comes
  // when it is picked. The box, tempDrive and the lists must then all be back on C:.
  site.faulty.RemoveDrive('d');
  User(window->controls().Drive)->setFocus();
  QTest::keyClick(User(window->controls().Drive), Qt::Key_Down);
  QCOMPARE(window->controls().Drive->Drive(), std::string("c:"));
  QCOMPARE(window->fields().tempDrive, std::string("c:"));
  QVERIFY(TestSite::Agree(*window, site.fs, "C:\\web"));
  QCOMPARE(Files(*window), (Names{"a..html", "index.html"}));
  QCOMPARE(QApplication::focusWidget(), window->controls().ex);
}

void NavigationTest::directoryThatCannotBeEnteredLeavesThePreviousOne() {
  TestSite site;
  site.WriteSettings(kEnglish);
  const auto window = site.OpenWindow();
  // Refused after opening, so the folder is already in the list. Here changing to it fails;
  // further down another folder fails when it is read. Both must end in C:\web.
  site.fs.RefuseToEnter("C:\\web\\sub");
  DoubleClickDirectory(*window, "sub");
  QVERIFY(TestSite::Agree(*window, site.fs, "C:\\web"));
  QCOMPARE(Files(*window), (Names{"a..html", "index.html"}));
  // An unreadable one is not even shown.
  site.faulty.Refuse("C:\\web\\img");
  DoubleClickDirectory(*window, "img");
  QVERIFY(TestSite::Agree(*window, site.fs, "C:\\web"));
}

void NavigationTest::driveWhoseDirectoryCannotBeEnteredLeavesThePreviousOne() {
  TestSite site;
  site.WriteSettings(kEnglish);
  // The order matters: D: must first be in docs, and entering docs is refused afterwards. The
  // other way round this change itself could fail and D: would not point at the refused folder.
  QCOMPARE(site.real->ChangeDirectory("D:\\docs"), fs::FsError::None);
  const auto window = site.OpenWindow();
  site.fs.RefuseToEnter("D:\\docs");
  // The drive is present, unlike in the test without a medium, but its current directory cannot be
  // entered. SetDrive reports that as false, and the box goes back to "c:".
  QVERIFY(!User(window->controls().Drive)->SetDrive("d"));
  QCOMPARE(window->controls().Drive->Drive(), std::string("c:"));
  QCOMPARE(window->fields().tempDrive, std::string("c:"));
  QVERIFY(TestSite::Agree(*window, site.fs, "C:\\web"));
  QCOMPARE(Files(*window), (Names{"a..html", "index.html"}));
}

}  // namespace pagetally::uitest

QTEST_MAIN(pagetally::uitest::NavigationTest)
#include "NavigationTest.moc"
