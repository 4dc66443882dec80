// SPDX-License-Identifier: MIT
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include "ui/widgets/CommandButton.h"

using pagetally::widgets::CommandButton;

namespace {

// Counts the mouse presses that reach it, i.e. that a child let through.
class Window : public QWidget {
 public:
  // Stays 0 as long as the button accepts its presses; Qt passes an ignored mouse press on to the
  // parent widget.
  int presses = 0;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    ++presses;
    event->accept();
  }
};

}  // namespace

// Sends mouse and key events to a button in a fresh window and compares the signals it emits. The
// handlers connected in init append to events_, and a test compares the whole list, so a missing,
// extra or misplaced signal fails it.
class CommandButtonTest : public QObject {
  Q_OBJECT

 private:
  Window* window_ = nullptr;
  CommandButton* button_ = nullptr;
  QList<QString> events_;

 private slots:
  // QTest runs this before each test function and each data row. The test object outlives them
  // all, so events_ has to be emptied here.
  void init() {
    window_ = new Window;
    window_->resize(300, 100);
    button_ = new CommandButton(window_);
    // The tests' points are relative to the button: (30, 8) lies inside its 185 x 17 pixels, (250,
    // 60) outside them but still within the window.
    button_->setGeometry(20, 20, 185, 17);
    button_->setText("Command1");
    events_.clear();
    connect(button_, &CommandButton::Click, this, [this] { events_.append("Click"); });
    connect(button_, &CommandButton::MouseUp, this, [this](Qt::MouseButton button) {
      // Writes Qt's flag value for the button: 1 for left, 2 for right, 4 for middle.
      events_.append(QString("MouseUp %1").arg(int(button)));
    });
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_));
  }
  // The window is the button's parent, so deleting it deletes the button too.
  void cleanup() { delete window_; }

  void mouseReleases_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QStringList>("expected");
    // The order matters: MouseUp comes before Click. The other two buttons give no Click at all.
    QTest::newRow("left") << int(Qt::LeftButton) << QStringList{"MouseUp 1", "Click"};
    QTest::newRow("right") << int(Qt::RightButton) << QStringList{"MouseUp 2"};
    QTest::newRow("middle") << int(Qt::MiddleButton) << QStringList{"MouseUp 4"};
  }
  void mouseReleases() {
    QFETCH(int, button);
    QFETCH(QStringList, expected);
    const auto mouseButton = Qt::MouseButton(button);
    QTest::mouseClick(button_, mouseButton, {}, QPoint(30, 8));
    QCOMPARE(events_, expected);
    QCOMPARE(window_->presses, 0);
  }

  // The button holds the mouse from the press, so a release anywhere is still its MouseUp,
  // though not a click.
  void releaseAwayFromTheButtonIsStillMouseUp_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("left") << int(Qt::LeftButton) << QStringList{"MouseUp 1"};
    QTest::newRow("right") << int(Qt::RightButton) << QStringList{"MouseUp 2"};
    QTest::newRow("middle") << int(Qt::MiddleButton) << QStringList{"MouseUp 4"};
  }
  void releaseAwayFromTheButtonIsStillMouseUp() {
    QFETCH(int, button);
    QFETCH(QStringList, expected);
    const auto mouseButton = Qt::MouseButton(button);
    QTest::mousePress(button_, mouseButton, {}, QPoint(30, 8));
    QTest::mouseRelease(button_, mouseButton, {}, QPoint(250, 60));
    QCOMPARE(events_, expected);
  }

  // A release without a press on the button (pressed elsewhere, dragged in) is not ours.
  void releaseWithoutPressIsNoMouseUp() {
    QTest::mouseRelease(button_, Qt::RightButton, {}, QPoint(30, 8));
    QCOMPARE(events_, QStringList{});
  }

  void keysClickWithoutMouseUp_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    // Carries KeypadModifier, as Qt reports the key from a real keypad, so the button must not
    // insist on an empty modifier set.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
  }
  void keysClickWithoutMouseUp() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    button_->setFocus();
    // Checked first, so that a focus problem is not mistaken for a key that does nothing.
    QVERIFY(button_->hasFocus());
    QTest::keyClick(button_, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // keyClick sends a press and a release, and the two together may give only one Click.
    QCOMPARE(events_, QStringList{"Click"});
  }

  void otherKeysDoNothing() {
    button_->setFocus();
    QTest::keyClick(button_, Qt::Key_A);
    QTest::keyClick(button_, Qt::Key_Escape);
    QCOMPARE(events_, QStringList{});
  }
};

QTEST_MAIN(CommandButtonTest)
#include "CommandButtonTest.moc"
