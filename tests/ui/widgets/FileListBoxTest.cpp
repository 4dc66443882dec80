// SPDX-License-Identifier: MIT
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/FaultyFileSystem.h"
#include "tests/support/TempTree.h"
#include "tests/ui/widgets/MouseGestures.h"
#include "ui/widgets/FileListBox.h"

using pagetally::testsupport::FaultyFileSystem;
using pagetally::testsupport::MakeFileSystem;
using pagetally::testsupport::TempTree;
using pagetally::widgets::FileListBox;
using pagetally::widgetstest::DoubleClick;

namespace {

// Reads through ListCount and List, which give the names as bytes, and not through the items'
// decoded text.
std::vector<std::string> Names(const FileListBox& box) {
  std::vector<std::string> names;
  for (int i = 0; i < box.ListCount(); ++i) names.push_back(box.List(i));
  return names;
}

// The row must exist, as nothing here checks it. The point is in viewport coordinates and is only
// useful once the box has been laid out.
QPoint Centre(const FileListBox& box, int row) {
  return box.visualItemRect(box.item(row)).center();
}

}  // namespace

// Checks the file list against a directory with seven entries, five of which are visible ordinary
// files. The fixture is rebuilt for each test. The setters only store a path and a pattern, and
// Refresh reads the directory, so the tests set first, refresh and then compare; the click tests
// show the box and count Click signals.
class FileListBoxTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TempTree> c_;
  std::unique_ptr<pagetally::fs::FileSystem> fs_;

 private slots:
  void init() {
    c_ = std::make_unique<TempTree>();
    // The visible files in list order are About.HTML, b.htm, index.html, notes.txt and the
    // Cyrillic name; the tests below rely on these as rows 0 to 4.
    c_->WriteFile("site/index.html", "<html>");
    c_->WriteFile("site/About.HTML", "<html>");
    c_->WriteFile("site/b.htm");
    c_->WriteFile("site/.hidden.html");
    c_->WriteFile("site/notes.txt");
    c_->WriteFile("site/\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82.html");  // "привет"
    // A directory whose name fits "*.html", to show that the pattern alone does not put an entry
    // in the list.
    c_->MakeDirectory("site/folder.html");
    fs_ = MakeFileSystem(*c_, "site");
  }
  void cleanup() {
    // Released before the tree it was built on.
    fs_.reset();
    c_.reset();
  }

  void startsOnTheCurrentDirectoryWithEveryFile() {
    FileListBox box(*fs_);
    QCOMPARE(box.Path(), std::string("C:\\site"));
    QCOMPARE(box.Pattern(), std::string("*.*"));
    QCOMPARE(box.ListCount(), 5);
    // -1 means that nothing is selected; a fresh list does not preselect its first file.
    QCOMPARE(box.ListIndex(), -1);
  }

  // Only the files the search would find, in the file system's order, names as bytes.
  void patternSelectsVisibleOrdinaryFiles() {
    FileListBox box(*fs_);
    box.SetPath("C:\\site");
    box.SetPattern("*.html");
    QCOMPARE(box.ListCount(), 5);  // nothing happens before Refresh
    box.Refresh();
    // "*.html" ignores case and so takes About.HTML, but it does not take b.htm. The dot file and
    // the directory match by name and are still left out.
    const std::vector<std::string> expected{
        "About.HTML", "index.html", "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82.html"};
    QCOMPARE(Names(box), expected);
    QCOMPARE(box.item(2)->text(), QString::fromUtf8("привет.html"));
    QCOMPARE(box.ListIndex(), -1);
    // An index outside the list gives an empty string. With three entries, 3 is the first index
    // past the end.
    QCOMPARE(box.List(-1), std::string());
    QCOMPARE(box.List(3), std::string());

    // This pattern asks for names without an extension, and each file here has one.
    box.SetPattern("*.");
    box.Refresh();
    QCOMPARE(box.ListCount(), 0);

    // The setter accepts a directory that does not exist; Refresh then empties the list. The
    // pattern goes back to "*.*" so that the empty result comes from the path.
    box.SetPath("C:\\gone");
    box.SetPattern("*.*");
    box.Refresh();
    QCOMPARE(box.ListCount(), 0);
    QCOMPARE(box.count(), 0);
  }

  void unreadableDirectoryListsNothing() {
    FaultyFileSystem faulty(*fs_);
    FileListBox box(faulty);
    QCOMPARE(box.ListCount(), 5);
    // Refused only after the box has been filled, so Refresh has to remove the five old entries
    // and not just add none.
    faulty.Refuse("C:\\site");
    box.Refresh();
    QCOMPARE(box.ListCount(), 0);
    QCOMPARE(box.count(), 0);
    QCOMPARE(box.ListIndex(), -1);
  }

  // Every click is a Click, on the selected entry too; the handler reads the entry.
  void everyClickOnAnEntryIsAClick() {
    FileListBox box(*fs_);
    box.resize(185, 123);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    std::vector<std::string> clicked;
    // Reads the entry through ListIndex, so the selection has to be updated before Click is
    // raised.
    connect(&box, &FileListBox::Click, this, [&] { clicked.push_back(box.List(box.ListIndex())); });

    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, Centre(box, 1));
    // The selection does not move here, so a box that only watched for selection changes would
    // miss this click.
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, Centre(box, 1));
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, Centre(box, 0));
    QCOMPARE(clicked, (std::vector<std::string>{"b.htm", "b.htm", "About.HTML"}));
    QCOMPARE(box.ListIndex(), 0);

    // A list box's Click is the left button's, and the others do not select.
    QTest::mouseClick(box.viewport(), Qt::RightButton, {}, Centre(box, 2));
    QTest::mouseClick(box.viewport(), Qt::MiddleButton, {}, Centre(box, 2));
    QCOMPARE(clicked.size(), std::size_t{3});
    QCOMPARE(box.ListIndex(), 0);

    // Below the last entry there is nothing to click.
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, QPoint(5, box.viewport()->height() - 2));
    QCOMPARE(clicked.size(), std::size_t{3});
  }

  // A double click scans once, not twice.
  void doubleClickIsOneClick() {
    FileListBox box(*fs_);
    box.resize(185, 123);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QSignalSpy spy(&box, &FileListBox::Click);
    // The gesture contains two presses on the same entry, and only one of them may count.
    DoubleClick(box.viewport(), Centre(box, 2));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(box.ListIndex(), 2);
  }

  void keyboardSelectionIsAClick() {
    FileListBox box(*fs_);
    box.resize(185, 123);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.setFocus(Qt::TabFocusReason);  // takes the focus with nothing selected
    QSignalSpy spy(&box, &FileListBox::Click);
    QCOMPARE(box.ListIndex(), -1);

    // Puts the selection on row 3, so that the first Down reaches row 4, the last one.
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, Centre(box, 3));
    QCOMPARE(spy.count(), 1);
    QTest::keyClick(&box, Qt::Key_Down);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(box.ListIndex(), 4);
    QTest::keyClick(&box, Qt::Key_Down);  // already the last entry
    QCOMPARE(spy.count(), 2);
    // Jumps from row 4 to row 0, which is one Click and not one for each row passed.
    QTest::keyClick(&box, Qt::Key_Home);
    QCOMPARE(spy.count(), 3);
    QCOMPARE(box.ListIndex(), 0);
    // A key that does not move the selection is not a Click.
    QTest::keyClick(&box, Qt::Key_Shift);
    QCOMPARE(spy.count(), 3);
  }
};

QTEST_MAIN(FileListBoxTest)
#include "FileListBoxTest.moc"
