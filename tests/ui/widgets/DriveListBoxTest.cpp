// SPDX-License-Identifier: MIT
#include <QSignalSpy>
#include <QTest>

#include "tests/support/FaultyFileSystem.h"
#include "tests/support/TempTree.h"
#include "tests/ui/widgets/ChangingDrives.h"
#include "ui/widgets/DriveListBox.h"
#include "ui/widgets/DriveText.h"

using pagetally::fs::Drive;
using pagetally::fs::FsError;
using pagetally::testsupport::ExtraDrive;
using pagetally::testsupport::FaultyFileSystem;
using pagetally::testsupport::MakeFileSystem;
using pagetally::testsupport::TempTree;
using pagetally::widgets::DriveListBox;
using pagetally::widgets::DriveText;
using pagetally::widgets::testing::ChangingDrives;

// Makes std::string known to Qt's meta-type system, which the std::string columns of
// driveText_data pass through.
Q_DECLARE_METATYPE(std::string)

class DriveListBoxTest : public QObject {
  Q_OBJECT

 private:
  // C: unlabelled, D: labelled USBSTICK.
  std::unique_ptr<TempTree> c_;
  std::unique_ptr<TempTree> d_;
  // Built on both trees, so cleanup releases it before them. Lists refer to it and must not
  // outlive it.
  std::unique_ptr<pagetally::fs::FileSystem> fs_;

 private slots:
  // Runs before each test function and each data row, so every test starts with C: as the current
  // drive and D: as the second entry.
  void init() {
    c_ = std::make_unique<TempTree>();
    d_ = std::make_unique<TempTree>();
    fs_ = MakeFileSystem(*c_, "", {ExtraDrive{d_.get(), "USBSTICK"}});
  }
  void cleanup() {
    fs_.reset();
    c_.reset();
    d_.reset();
  }

  // QFETCH in driveText looks the columns up by name, and the type has to match too, so both
  // functions must be changed together.
  void driveText_data() {
    QTest::addColumn<char>("letter");
    QTest::addColumn<std::string>("label");
    QTest::addColumn<std::string>("expected");
    // Without a label the brackets are left out as well, not shown empty.
    QTest::newRow("unlabelled") << 'c' << std::string() << std::string("c:");
    QTest::newRow("labelled") << 'd' << std::string("USBSTICK") << std::string("d: [USBSTICK]");
    // The letter is always shown in lower case: 'E' gives "e:".
    QTest::newRow("upper-case letter") << 'E' << std::string("DATA") << std::string("e: [DATA]");
    // A bracket inside the label is not escaped, so the first "]" in a text need not be the end of
    // the label.
    QTest::newRow("brackets in label") << 'f' << std::string("A]B") << std::string("f: [A]B]");
    // The label's bytes pass through unchanged; DriveText works on UTF-8 strings, and only the
    // widget turns them into QString.
    QTest::newRow("UTF-8 label") << 'g' << std::string("\xD0\x94\xD0\xB8\xD1\x81\xD0\xBA")
                                 << std::string("g: [\xD0\x94\xD0\xB8\xD1\x81\xD0\xBA]");
  }
  void driveText() {
    QFETCH(char, letter);
    QFETCH(std::string, label);
    QFETCH(std::string, expected);
    QCOMPARE(DriveText(Drive{letter, label}), expected);
  }

  void listsDrivesAndStartsOnTheCurrentOne() {
    // Declared before the file system that gets a pointer to it, so it is destroyed after it.
    TempTree e;
    auto fs = MakeFileSystem(
        *c_, "",
        {ExtraDrive{d_.get(), "USBSTICK"}, ExtraDrive{&e, "\xD0\x94\xD0\xB8\xD1\x81\xD0\xBA"}});
    // Done before the list is built, to show that the list starts on the file system's current
    // drive and not simply on its first entry.
    QCOMPARE(fs->ChangeDrive("d:"), FsError::None);
    DriveListBox box(*fs);
    QCOMPARE(box.count(), 3);
    QCOMPARE(box.itemText(0), QStringLiteral("c:"));
    QCOMPARE(box.itemText(1), QStringLiteral("d: [USBSTICK]"));
    QCOMPARE(box.itemText(2), QString::fromUtf8("e: [Диск]"));
    QCOMPARE(box.Drive(), std::string("d: [USBSTICK]"));
    QVERIFY(!box.isEditable());
    // A bare letter is enough to select a drive, while Drive always answers with the full text of
    // the entry.
    box.SetDrive("c");
    QCOMPARE(box.Drive(), std::string("c:"));
  }

  // The tool tip says which host folder each drive stands for, one drive a line.
  void toolTipNamesEachDrivesFolder() {
    DriveListBox box(*fs_);
    // One line for each drive, joined by line feeds with none at the end: two drives give exactly
    // two parts.
    const QStringList lines = box.toolTip().split(u'\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], "c: = " + QString::fromStdString(c_->root()));
    QCOMPARE(lines[1], "d: [USBSTICK] = " + QString::fromStdString(d_->root()));
  }

  // The handler must run inside the setter, and only when the selection moves.
  void setDriveRaisesChangeOnlyWhenTheSelectionChanges() {
    DriveListBox box(*fs_);
    QSignalSpy spy(&box, &DriveListBox::Change);
    std::vector<std::string> seen;
    // Reads Drive inside the handler, which shows that the new selection is already in place when
    // Change is raised.
    connect(&box, &DriveListBox::Change, this, [&] { seen.push_back(box.Drive()); });

    // Selecting the drive that is already selected succeeds, but it is not a change.
    QVERIFY(box.SetDrive("c:"));
    QCOMPARE(spy.count(), 0);

    // The letter picks the drive; the rest of the path does not have to exist.
    QVERIFY(box.SetDrive("D:\\anything"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(seen, std::vector<std::string>{"d: [USBSTICK]"});

    // The full text of an entry, as Drive returns it, and the bare letter both name the selected
    // drive, so the count stays at 1.
    QVERIFY(box.SetDrive("d: [USBSTICK]"));
    QVERIFY(box.SetDrive("d"));
    QCOMPARE(spy.count(), 1);

    // Text that names no listed drive gives false and leaves both the selection and the count
    // alone.
    QVERIFY(!box.SetDrive("x:"));
    QVERIFY(!box.SetDrive(""));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(box.Drive(), std::string("d: [USBSTICK]"));

    QVERIFY(box.SetDrive("c:"));
    QCOMPARE(spy.count(), 2);
    QCOMPARE(seen.back(), std::string("c:"));
  }

  // A handler that cannot use the new drive sends the list back; overall nothing changed,
  // so there is no second Change, and the next attempt raises Change again.
  void handlerSendingTheListBackRaisesNoSecondChange() {
    DriveListBox box(*fs_);
    QSignalSpy spy(&box, &DriveListBox::Change);
    bool reverted = false;
    // The nested call runs while the outer SetDrive is still raising Change. The test on "c:"
    // limits it to the move away from C:.
    connect(&box, &DriveListBox::Change, this, [&] {
      if (box.Drive() != "c:") reverted = box.SetDrive("c:");
    });

    // False because the list does not end up on the requested drive, although it was selected for
    // a moment. The nested call returns true, since C: is where the list then stands.
    QVERIFY(!box.SetDrive("d:"));
    QVERIFY(reverted);
    // The one Change is for the move to D:; the way back, made inside the handler, is silent.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(box.Drive(), std::string("c:"));
    QCOMPARE(box.currentIndex(), 0);

    // The undone attempt leaves nothing behind: asking for D: again raises Change again and brings
    // the count to 2.
    QVERIFY(!box.SetDrive("d:"));
    QCOMPARE(spy.count(), 2);
    QCOMPARE(box.Drive(), std::string("c:"));
  }

  // Going back after the handler has returned is a change of its own.
  void goingBackLaterIsAChangeOfItsOwn() {
    DriveListBox box(*fs_);
    QSignalSpy spy(&box, &DriveListBox::Change);
    QVERIFY(box.SetDrive("d:"));
    QVERIFY(box.SetDrive("c:"));
    // Here no handler is running when the list goes back, so both moves count.
    QCOMPARE(spy.count(), 2);
  }

  void userSelectionRaisesChange() {
    DriveListBox box(*fs_);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QSignalSpy spy(&box, &DriveListBox::Change);

    // Down on the closed list selects the next drive at once, without opening the popup.
    QTest::keyClick(&box, Qt::Key_Down);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(box.Drive(), std::string("d: [USBSTICK]"));

    QTest::keyClick(&box, Qt::Key_Down);  // already the last drive
    // The selection stops at the last drive and does not wrap round to "c:", so nothing is raised.
    QCOMPARE(spy.count(), 1);

    QTest::keyClick(&box, Qt::Key_Up);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(box.Drive(), std::string("c:"));
  }

  void userSelectionSentBackByTheHandler() {
    DriveListBox box(*fs_);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QSignalSpy spy(&box, &DriveListBox::Change);
    // Calls the setter on every Change, without a condition. If the way back raised Change too,
    // this handler would run a second time and the count below would be 2.
    connect(&box, &DriveListBox::Change, this, [&] { box.SetDrive("c:"); });

    QTest::keyClick(&box, Qt::Key_Down);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(box.Drive(), std::string("c:"));
    // Checks the text the widget displays as well as Drive, so the two cannot drift apart after
    // the undo.
    QCOMPARE(box.currentText(), QStringLiteral("c:"));
  }

  // What the window does with a drive that has no medium: it tries the drive inside
  // Change and, when that fails, puts the list back where it was.
  void driveWithoutMediumIsUndoneInsideChange() {
    FaultyFileSystem faulty(*fs_);
    // The drive stays in the list and can be selected; it only fails when the handler tries to
    // change to it.
    faulty.RemoveDrive('d');
    DriveListBox box(faulty);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QSignalSpy spy(&box, &DriveListBox::Change);
    // The last drive that worked. The handler updates it only on success, so it is still "c:"
    // after a failure.
    std::string previous = box.Drive();
    std::vector<FsError> results;
    connect(&box, &DriveListBox::Change, this, [&] {
      // Passes the entry's full text, such as "d: [USBSTICK]", straight to the file system.
      const FsError result = faulty.ChangeDrive(box.Drive());
      results.push_back(result);
      if (result == FsError::None) {
        previous = box.Drive();
      } else {
        box.SetDrive(previous);
      }
    });

    QTest::keyClick(&box, Qt::Key_Down);
    // A single result shows that putting the list back did not run the handler again.
    QCOMPARE(results, std::vector<FsError>{FsError::NoMedium});
    QCOMPARE(box.Drive(), std::string("c:"));
    // The failed attempt has left the file system's own current drive alone, so the list and the
    // file system agree.
    QCOMPARE(faulty.CurrentDrive(), 'c');
    QCOMPARE(spy.count(), 1);

    // The setter goes through the same handler as the key press and reports the undone selection
    // as false.
    QVERIFY(!box.SetDrive("d:"));
    QCOMPARE(results, (std::vector<FsError>{FsError::NoMedium, FsError::NoMedium}));
    QCOMPARE(box.Drive(), std::string("c:"));
    QCOMPARE(spy.count(), 2);
  }

  // The in-memory drives let drives come and go and labels change under the list.
  void refreshKeepsTheDriveOrFallsBackToTheCurrentOne() {
    ChangingDrives fs;
    DriveListBox box(fs);
    // Selected before the spy exists, so this move is not counted below.
    QVERIFY(box.SetDrive("d:"));
    QSignalSpy spy(&box, &DriveListBox::Change);

    // The entry's text changes but its letter does not, so the same drive stays selected and
    // Refresh raises no Change.
    fs.drives[1].label = "BACKUP";
    box.Refresh();
    QCOMPARE(spy.count(), 0);
    QCOMPARE(box.Drive(), std::string("d: [BACKUP]"));

    // Removes the selected D:. Refresh then falls back to the file system's current drive, and
    // since the selection really moves, this raises one Change.
    fs.drives.pop_back();
    box.Refresh();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(box.Drive(), std::string("c:"));
    QCOMPARE(box.count(), 1);
  }
};

QTEST_MAIN(DriveListBoxTest)
#include "DriveListBoxTest.moc"
