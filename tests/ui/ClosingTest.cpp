// SPDX-License-Identifier: MIT
// Every way of closing the window stores the settings once and closes it; nothing else
// closes it.

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <csignal>

#include "tests/ui/TestSite.h"
#include "ui/ApplicationClosing.h"
#include "ui/widgets/CommandButton.h"
#include "ui/widgets/FocusSink.h"

namespace pagetally::uitest {
namespace {

// Four lines, each ended by CR LF: language, extension, scan directory and drive root. Tests that
// write no settings file first also expect exactly this text, so it doubles as the outcome of a
// start with defaults.
const char kStored[] = "English\r\nhtml\r\nC:\\web\r\nC:\\\r\n";
const char kPrevious[] = "English\r\nhtml\r\nC:\\web\r\nC:\\\r\n";

}  // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. Each test builds its own TestSite, so store counts start afresh.
class ClosingTest : public QObject {
  Q_OBJECT

 private slots:
  void escapeOnTheFocusSinkClosesAndStores();
  void otherKeysOnTheFocusSinkDoNothing();
  void escapeInTheExtensionBoxDoesNothing();
  void exitButtonClosesByMouseSpaceAndEnter_data();
  void exitButtonClosesByMouseSpaceAndEnter();
  void closeBoxStores();
  void terminationSignalClosesAndStoresOnce_data();
  void terminationSignalClosesAndStoresOnce();
  void failedWriteStillCloses();
  void closingBeforeStartUpKeepsThePreviousFile();
};

void ClosingTest::escapeOnTheFocusSinkClosesAndStores() {
  TestSite site;
  site.WriteSettings(kPrevious);
  const auto window = site.OpenWindow();
  // The key goes to whichever widget holds the focus, so this first makes sure that start-up left
  // it on the sink.
  QCOMPARE(QApplication::focusWidget(), window->controls().ex);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  QVERIFY(!window->isVisible());
  QCOMPARE(site.SettingsFile(), std::string(kStored));
  // The stored text equals the text written beforehand, so only the count shows that a store took
  // place, and that it happened once.
  QCOMPARE(site.StoreCount(), 1);
}

void ClosingTest::otherKeysOnTheFocusSinkDoNothing() {
  TestSite site;
  const auto window = site.OpenWindow();
  for (Qt::Key key : {Qt::Key_A, Qt::Key_Return, Qt::Key_Space, Qt::Key_Backspace, Qt::Key_Q}) {
    QTest::keyClick(User(window->controls().ex), key);
  }
  // Plain F4, with no Alt held, must be ignored like the other keys.
  QTest::keyClick(User(window->controls().ex), Qt::Key_F4);
  QVERIFY(window->isVisible());
  // No settings file was written beforehand, so a store would replace this marker with real text.
  QCOMPARE(site.SettingsFile(), std::string("<none>"));
}

void ClosingTest::escapeInTheExtensionBoxDoesNothing() {
  TestSite site;
  const auto window = site.OpenWindow();
  User(window->controls().ext)->setFocus();
  QTest::keyClick(User(window->controls().ext), Qt::Key_Escape);
  QVERIFY(window->isVisible());
  QCOMPARE(site.StoreCount(), 0);
  // The next action gives the focus back, and Esc closes again.
  ClickFile(*window, "index.html");
  QCOMPARE(QApplication::focusWidget(), window->controls().ex);
  QTest::keyClick(User(window->controls().ex), Qt::Key_Escape);
  QVERIFY(!window->isVisible());
}

void ClosingTest::exitButtonClosesByMouseSpaceAndEnter_data() {
  QTest::addColumn<int>("how");
  QTest::newRow("mouse") << 0;
  QTest::newRow("space") << 1;
  QTest::newRow("enter") << 2;
}

void ClosingTest::exitButtonClosesByMouseSpaceAndEnter() {
  QFETCH(int, how);
  TestSite site;
  const auto window = site.OpenWindow();
  if (how == 0) {
    QTest::mouseClick(User(window->controls().Leave), Qt::LeftButton);
  } else {
    User(window->controls().Leave)->setFocus();
    // The row's number picks the key: 1 sends Space, 2 sends Return; 0 took the mouse branch
    // above.
    QTest::keyClick(User(window->controls().Leave), how == 1 ? Qt::Key_Space : Qt::Key_Return);
  }
  QVERIFY(!window->isVisible());
  QCOMPARE(site.SettingsFile(), std::string(kStored));
}

void ClosingTest::closeBoxStores() {
  TestSite site;
  const auto window = site.OpenWindow();
  // QWidget::close returns true only if the window accepted the close event.
  QVERIFY(window->close());
  QCOMPARE(site.SettingsFile(), std::string(kStored));
  // Anything after the closing that would store again stores nothing.
  window->Form_Unload();
  QCOMPARE(site.StoreCount(), 1);
}

void ClosingTest::terminationSignalClosesAndStoresOnce_data() {
  QTest::addColumn<int>("number");
  QTest::newRow("SIGTERM") << SIGTERM;
  QTest::newRow("SIGINT") << SIGINT;
  QTest::newRow("SIGHUP") << SIGHUP;
}

void ClosingTest::terminationSignalClosesAndStoresOnce() {
  QFETCH(int, number);
  TestSite site;
  const auto window = site.OpenWindow();
  ui::CloseWithApplication(*window, *qApp);
  // Without the handler, this would end the test program.
  std::raise(number);
  // The window need not be closed when raise returns, so QTRY_VERIFY keeps processing events until
  // it is hidden or the wait times out.
  QTRY_VERIFY(!window->isVisible());
  QCOMPARE(site.SettingsFile(), std::string(kStored));
  QCOMPARE(site.StoreCount(), 1);
}

void ClosingTest::failedWriteStillCloses() {
  TestSite site;
  site.WriteSettings("Russian\r\nhtm\r\nC:\\web\r\nC:\\\r\n");
  const auto window = site.OpenWindow();
  // Set only after the window is open, so that the failure meets the store made on closing. The
  // old file differs from kStored in language and extension, which makes an overwrite visible.
  site.faulty.FailReplace();
  QTest::keyClick(User(window->controls().ex), Qt::Key_Escape);
  QVERIFY(!window->isVisible());
  QCOMPARE(site.SettingsFile(), std::string("Russian\r\nhtm\r\nC:\\web\r\nC:\\\r\n"));
}

void ClosingTest::closingBeforeStartUpKeepsThePreviousFile() {
  TestSite site;
  site.WriteSettings("Russian\r\nhtm\r\nC:\\web\r\nC:\\\r\n");
  // With false the window is closed before start-up; a store at that point would put other values
  // over the user's Russian and htm.
  const auto window = site.OpenWindow(false);
  window->close();
  QCOMPARE(site.StoreCount(), 0);
  QCOMPARE(site.SettingsFile(), std::string("Russian\r\nhtm\r\nC:\\web\r\nC:\\\r\n"));
}

}  // namespace pagetally::uitest

// QTEST_MAIN creates the QApplication that the widgets, focusWidget and qApp depend on.
QTEST_MAIN(pagetally::uitest::ClosingTest)
#include "ClosingTest.moc"
