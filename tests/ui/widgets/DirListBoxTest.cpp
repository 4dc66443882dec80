// SPDX-License-Identifier: MIT
#include <QImage>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/FaultyFileSystem.h"
#include "tests/support/TempTree.h"
#include "tests/ui/widgets/MouseGestures.h"
#include "ui/widgets/DirListBox.h"

using pagetally::testsupport::ExtraDrive;
using pagetally::testsupport::FaultyFileSystem;
using pagetally::testsupport::MakeFileSystem;
using pagetally::testsupport::TempTree;
using pagetally::widgets::DirListBox;
using pagetally::widgetstest::DoubleClick;

namespace {

// What the list shows, item by item in display order: depth, text, open or closed.
struct Row {
  // Number of parents above the item: 0 for the drive's root, 2 for "site" under "Web" under
  // "c:\".
  int depth;
  QString text;
  bool open;
  // Compares the three fields, so QCOMPARE on two Row vectors checks length, order, depth, text
  // and icon at once.
  bool operator==(const Row&) const = default;
};

// QIcon has no equality operator, so two icons are compared by drawing both at 16x16 and comparing
// the pixels.
QImage IconImage(const QIcon& icon) {
  return icon.pixmap(16, 16).toImage();
}

// Starts at the first top-level item and follows itemBelow, which gives the next visible row, so
// the result is what a user reads from top to bottom. An empty list gives an empty vector.
std::vector<Row> Rows(const DirListBox& box) {
  const QImage open = IconImage(box.style()->standardIcon(QStyle::SP_DirOpenIcon));
  std::vector<Row> rows;
  for (QTreeWidgetItem* item = box.topLevelItem(0); item != nullptr; item = box.itemBelow(item)) {
    int depth = 0;
    // Counts the steps up to the top-level item, which has no parent.
    for (const QTreeWidgetItem* up = item->parent(); up != nullptr; up = up->parent()) ++depth;
    // Open means that the item's icon draws the same pixels as the style's open-directory icon;
    // any other icon counts as closed.
    rows.push_back({depth, item->text(0), IconImage(item->icon(0)) == open});
  }
  return rows;
}

// Gives the item only when exactly one has this text. A text that occurs twice gives null just
// like a missing one, so the names in the fixture have to stay unique within the list.
// MatchRecursive is needed because everything below the root is a child item.
QTreeWidgetItem* Find(const DirListBox& box, const QString& text) {
  const QList<QTreeWidgetItem*> found = box.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
  return found.size() == 1 ? found.front() : nullptr;
}

// The point is in viewport coordinates, as the mouse functions need. For an unknown text it is
// (-1, -1), outside the viewport; a default QPoint would make QTest click the middle of the widget
// instead and might hit some other row.
QPoint Centre(const DirListBox& box, const QString& text) {
  QTreeWidgetItem* item = Find(box, text);
  return item ? box.visualItemRect(item).center() : QPoint(-1, -1);
}

}  // namespace

// Checks the directory list against real temporary directories mounted as C: and D:. Qt Test calls
// init before and cleanup after each test function and each data row, so a test may change the
// trees without affecting the next. Most tests build a list on the file system, act on it through
// the setter, the mouse or the keyboard, and then compare Path, the visible rows and the number of
// Change signals.
class DirListBoxTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TempTree> c_;
  std::unique_ptr<TempTree> d_;
  // Built on both trees and the source of every list here; a list takes it by reference, so it has
  // to outlive the list.
  std::unique_ptr<pagetally::fs::FileSystem> fs_;

 private slots:
  void init() {
    c_ = std::make_unique<TempTree>();
    d_ = std::make_unique<TempTree>();
    // The dot directory ".cache" and "Zeta", a sibling of "Web", are there to be left out of the
    // list; "img" and "css" give "site" something to open.
    for (const char* dir : {"Web/site/img", "Web/site/css", "Web/Other", "Web/.cache", "Zeta"}) {
      c_->MakeDirectory(dir);
    }
    // A file must not appear among the directories, and it also serves as a path that exists but
    // cannot be shown.
    c_->WriteFile("Web/readme.txt", "x");
    d_->MakeDirectory("Photos/2024");
    // "Web" becomes the current directory of C:, which is why a new list starts at C:\Web.
    fs_ = MakeFileSystem(*c_, "Web", {ExtraDrive{d_.get(), "USBSTICK"}});
  }
  void cleanup() {
    // The file system goes first because it was built on the trees, D: through a raw pointer.
    fs_.reset();
    c_.reset();
    d_.reset();
  }

  void showsAncestorsOpenAndSubdirectoriesClosed() {
    DirListBox box(*fs_);
    QCOMPARE(box.Path(), std::string("C:\\Web"));
    // Above the shown directory only its ancestors appear, so "Zeta" is missing, and below it only
    // its direct subdirectories. The root reads "c:\" in lower case although Path gives "C:\Web".
    const std::vector<Row> expected{
        {0, "c:\\", true}, {1, "Web", true}, {2, "Other", false}, {2, "site", false}};
    QCOMPARE(Rows(box), expected);
    QCOMPARE(box.currentItem(), Find(box, "Web"));
    QVERIFY(box.currentItem()->isSelected());
    QVERIFY(box.SetPath("C:\\Web\\site\\img"));
    // "Other" and "css" disappear because they are siblings of directories on the path. "img" has
    // no subdirectories, so it is the last row.
    const std::vector<Row> deeper{
        {0, "c:\\", true}, {1, "Web", true}, {2, "site", true}, {3, "img", true}};
    QCOMPARE(Rows(box), deeper);
  }

  void ancestorsAreIndented() {
    DirListBox box(*fs_);
    box.resize(185, 111);
    box.show();
    // The item rectangles are read only after the window is exposed, when the view has been laid
    // out.
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const int root = box.visualItemRect(Find(box, "c:\\")).left();
    const int web = box.visualItemRect(Find(box, "Web")).left();
    const int site = box.visualItemRect(Find(box, "site")).left();
    QVERIFY(root < web);
    QVERIFY(web < site);
  }

  // Change runs inside the setter, and only when the shown directory changes.
  void setPathRaisesChangeOnlyWhenTheShownDirectoryChanges() {
    DirListBox box(*fs_);
    QSignalSpy spy(&box, &DirListBox::Change);
    std::vector<std::string> seen;
    // Reads Path inside the handler, so the recorded value shows that the list has already moved
    // when Change is raised.
    connect(&box, &DirListBox::Change, this, [&] { seen.push_back(box.Path()); });

    QVERIFY(box.SetPath("C:\\Web"));
    // Differs from the shown path only in case, slashes and the trailing separator, so it names
    // the same directory: the call succeeds without a Change.
    QVERIFY(box.SetPath("c:/WEB/"));
    QCOMPARE(spy.count(), 0);

    // The doubled slash and "." drop out and "img/.." cancels itself, which leaves C:\Web\site,
    // spelled as on disk and not as typed.
    QVERIFY(box.SetPath("c:/web//SITE/./img/.."));
    QCOMPARE(seen, std::vector<std::string>{"C:\\Web\\site"});
    QCOMPARE(box.Path(), std::string("C:\\Web\\site"));

    // Relative to the file system's current directory, which the list does not move.
    QVERIFY(box.SetPath("site"));
    QVERIFY(box.SetPath("C:\\Web\\site\\"));
    QCOMPARE(spy.count(), 1);

    QVERIFY(box.SetPath("C:\\"));
    // A root keeps its trailing backslash, unlike other directories.
    QCOMPARE(box.Path(), std::string("C:\\"));
    QCOMPARE(spy.count(), 2);
    QCOMPARE(fs_->CurrentDirectory(), std::string("C:\\Web"));
  }

  // Each row runs the test below once, with a fresh fixture: a missing entry, an entry of the
  // wrong kind and a drive that does not exist.
  void pathsThatCannotBeShownChangeNothing_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("missing") << "C:\\Web\\Gone";
    QTest::newRow("a file") << "C:\\Web\\readme.txt";
    QTest::newRow("no such drive") << "Q:\\";
  }
  void pathsThatCannotBeShownChangeNothing() {
    QFETCH(QString, path);
    DirListBox box(*fs_);
    // Taken before the attempt, to show that a refused path leaves the visible rows alone as well
    // as Path.
    const std::vector<Row> before = Rows(box);
    QSignalSpy spy(&box, &DirListBox::Change);
    QVERIFY(!box.SetPath(path.toStdString()));
    QCOMPARE(spy.count(), 0);
    QCOMPARE(box.Path(), std::string("C:\\Web"));
    QCOMPARE(Rows(box), before);
  }

  // "d:" names that drive's current directory, which need not be its root.
  void driveWithColonMeansThatDrivesCurrentDirectory() {
    // Moves only D:'s own directory; C: stays the current drive. If D: became current, the list
    // would start at D:\Photos and the first SetPath below would raise no Change.
    QCOMPARE(fs_->ChangeDirectory("D:\\Photos"), pagetally::fs::FsError::None);
    DirListBox box(*fs_);
    QSignalSpy spy(&box, &DirListBox::Change);
    QVERIFY(box.SetPath("d:"));
    QCOMPARE(box.Path(), std::string("D:\\Photos"));
    QCOMPARE(spy.count(), 1);
    const std::vector<Row> expected{{0, "d:\\", true}, {1, "Photos", true}, {2, "2024", false}};
    QCOMPARE(Rows(box), expected);
    QVERIFY(box.SetPath("D:"));
    QCOMPARE(spy.count(), 1);
    // C: has kept its own current directory, so the bare drive leads back to C:\Web and not to the
    // root.
    QVERIFY(box.SetPath("c:"));
    QCOMPARE(box.Path(), std::string("C:\\Web"));
  }

  void singleClickOnlyHighlightsAndDoubleClickOpens() {
    DirListBox box(*fs_);
    box.resize(185, 111);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QSignalSpy spy(&box, &DirListBox::Change);

    // A single click moves the highlight, while Path and the Change count stay as they were.
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, Centre(box, "site"));
    QCOMPARE(box.currentItem(), Find(box, "site"));
    QCOMPARE(box.Path(), std::string("C:\\Web"));
    QCOMPARE(spy.count(), 0);

    // Two presses and a double-click event together give one Change. The position is looked up
    // anew for each gesture because opening a directory changes the rows.
    DoubleClick(box.viewport(), Centre(box, "site"));
    QCOMPARE(box.Path(), std::string("C:\\Web\\site"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(box.currentItem(), Find(box, "site"));

    // The shown directory itself: already open, so nothing changes.
    DoubleClick(box.viewport(), Centre(box, "site"));
    QCOMPARE(spy.count(), 1);

    // An ancestor row opens like a subdirectory, which is the way up.
    DoubleClick(box.viewport(), Centre(box, "c:\\"));
    QCOMPARE(box.Path(), std::string("C:\\"));
    QCOMPARE(spy.count(), 2);
  }

  void enterOpensTheHighlightedDirectory() {
    DirListBox box(*fs_);
    box.resize(185, 111);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.setFocus();
    QSignalSpy spy(&box, &DirListBox::Change);
    QTest::keyClick(&box, Qt::Key_Down);  // from Web to Other
    QCOMPARE(box.Path(), std::string("C:\\Web"));
    QCOMPARE(spy.count(), 0);
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(box.Path(), std::string("C:\\Web\\Other"));
    QCOMPARE(spy.count(), 1);
    // The rows are now "c:\", "Web" and "Other" with "Other" current, so one step up reaches
    // "Web". Keypad Enter has to open it just as Return does.
    QTest::keyClick(&box, Qt::Key_Up);
    QTest::keyClick(&box, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(box.Path(), std::string("C:\\Web"));
    QCOMPARE(spy.count(), 2);
  }

  // An unreadable directory can be seen in its parent but not opened.
  void unreadableDirectoryIsNotOpened() {
    // Wraps the real file system and is declared before the list, so it is destroyed after it.
    FaultyFileSystem faulty(*fs_);
    faulty.Refuse("C:\\Web\\site");
    DirListBox box(faulty);
    box.resize(185, 111);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const std::vector<Row> before = Rows(box);
    QSignalSpy spy(&box, &DirListBox::Change);
    // The setter reports the refusal by returning false; the double click has no result, so the
    // unchanged path, rows and count speak for both.
    QVERIFY(!box.SetPath("C:\\Web\\site"));
    DoubleClick(box.viewport(), Centre(box, "site"));
    QCOMPARE(box.Path(), std::string("C:\\Web"));
    QCOMPARE(Rows(box), before);
    QCOMPARE(spy.count(), 0);
    // The list still works for the directories that can be read.
    DoubleClick(box.viewport(), Centre(box, "Other"));
    QCOMPARE(box.Path(), std::string("C:\\Web\\Other"));
    QCOMPARE(spy.count(), 1);
  }

  void driveWithoutMediumIsNotShown() {
    FaultyFileSystem faulty(*fs_);
    faulty.RemoveDrive('d');
    DirListBox box(faulty);
    QSignalSpy spy(&box, &DirListBox::Change);
    // The bare drive and a full path on it are both refused, though D:\Photos does exist in the
    // tree behind it.
    QVERIFY(!box.SetPath("d:"));
    QVERIFY(!box.SetPath("D:\\Photos"));
    QCOMPARE(box.Path(), std::string("C:\\Web"));
    QCOMPARE(spy.count(), 0);
  }

  void refreshReadsTheSubdirectoriesAgain() {
    DirListBox box(*fs_);
    QSignalSpy spy(&box, &DirListBox::Change);
    // Created behind the list's back: the new directory stays unseen until Refresh reads the disk
    // again.
    c_->MakeDirectory("Web/New");
    QVERIFY(Find(box, "New") == nullptr);
    box.Refresh();
    QVERIFY(Find(box, "New") != nullptr);
    QCOMPARE(box.Path(), std::string("C:\\Web"));
    // Refresh may change the rows, but Change is about the shown directory, which is still C:\Web.
    QCOMPARE(spy.count(), 0);
  }

  // Names are bytes on disk; the list shows them as UTF-8 and hands the bytes back.
  void nonAsciiNames() {
    c_->MakeDirectory("Web/\xD0\xA4\xD0\xBE\xD1\x82\xD0\xBE");  // "Фото"
    DirListBox box(*fs_);
    QTreeWidgetItem* item = Find(box, QString::fromUtf8("Фото"));
    QVERIFY(item != nullptr);
    box.resize(185, 111);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    DoubleClick(box.viewport(), box.visualItemRect(item).center());
    // Path must return the eight UTF-8 bytes of the four letters unchanged, after a trip through
    // the item's text and a double click.
    QCOMPARE(box.Path(), std::string("C:\\Web\\\xD0\xA4\xD0\xBE\xD1\x82\xD0\xBE"));
  }
};

QTEST_MAIN(DirListBoxTest)
#include "DirListBoxTest.moc"
