// SPDX-License-Identifier: MIT
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "ui/widgets/FocusSink.h"
#include "ui/widgets/Twips.h"

using pagetally::widgets::FocusSink;
using pagetally::widgets::TwipsToPixels;

// Checks which key presses the sink reports as character codes, and that it takes the focus
// without being seen. The table test hands events straight to a sink that is never shown; the
// other tests place one in a visible window, because focus, Tab and drawing depend on it.
class FocusSinkTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row gives a key, its modifiers, the text the event carries and the codes expected: one
  // code, or an empty list when nothing may be reported.
  void keyCodes_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("expected");
    // Held as int because the modifiers column is int, and a row's values must match their column
    // types.
    const int none = Qt::NoModifier;
    QTest::newRow("Esc") << int(Qt::Key_Escape) << none << QString("\x1b") << QList<int>{27};
    // The same key without text must still give 27, so Esc cannot depend on the event's text.
    QTest::newRow("Esc without text") << int(Qt::Key_Escape) << none << QString() << QList<int>{27};
    QTest::newRow("Return") << int(Qt::Key_Return) << none << QString("\r") << QList<int>{13};
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << QString("\r")
                                  << QList<int>{13};
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none << QString("\b") << QList<int>{8};
    // The code follows the text and not the key: Qt::Key_A is 65 in both rows, yet "a" gives 97
    // and "A" gives 65.
    QTest::newRow("a") << int(Qt::Key_A) << none << QString("a") << QList<int>{97};
    QTest::newRow("Shift+a") << int(Qt::Key_A) << int(Qt::ShiftModifier) << QString("A")
                             << QList<int>{65};
    QTest::newRow("Space") << int(Qt::Key_Space) << none << QString(" ") << QList<int>{32};
    QTest::newRow("digit") << int(Qt::Key_7) << none << QString("7") << QList<int>{55};
    // Control characters are reported too: with Ctrl held the text is the character 3.
    QTest::newRow("Ctrl+C") << int(Qt::Key_C) << int(Qt::ControlModifier) << QString("\x03")
                            << QList<int>{3};
    QTest::newRow("Cyrillic") << int(Qt::Key_unknown) << none << QString::fromUtf8("ж")
                              << QList<int>{0x0436};
    // This character takes two UTF-16 units. Neither half may be reported as a code of its own.
    QTest::newRow("outside 16 bits")
        << int(Qt::Key_unknown) << none << QString::fromUtf8("😀") << QList<int>{};
    QTest::newRow("Left") << int(Qt::Key_Left) << none << QString() << QList<int>{};
    QTest::newRow("Down") << int(Qt::Key_Down) << none << QString() << QList<int>{};
    QTest::newRow("F1") << int(Qt::Key_F1) << none << QString() << QList<int>{};
    QTest::newRow("Shift alone") << int(Qt::Key_Shift) << int(Qt::ShiftModifier) << QString()
                                 << QList<int>{};
    // Delete does carry text, the character 127, and must still be silent, so having text is not
    // enough for a key to be reported.
    QTest::newRow("Delete") << int(Qt::Key_Delete) << none << QString("\x7f") << QList<int>{};
  }
  void keyCodes() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QList<int>, expected);
    FocusSink sink;
    QList<int> codes;
    // Collects every code, so a key reported twice fails just like one not reported.
    connect(&sink, &FocusSink::KeyPress, this, [&](int code) { codes.append(code); });
    // sendEvent delivers before it returns and does not take ownership, so the event can live on
    // the stack.
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
    QApplication::sendEvent(&sink, &press);
    QCOMPARE(codes, expected);
  }

  // Typed through the window system rather than handed over, with the focus on the sink.
  void typedKeysArriveWithTheFocus() {
    QWidget window;
    // The window owns the sink and deletes it at the end of the test.
    auto* sink = new FocusSink(&window);
    sink->setGeometry(TwipsToPixels(8880, 4320, 255, 255));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Only after the window is exposed, as hasFocus is true only for a widget in the active
    // window.
    sink->setFocus();
    QVERIFY(sink->hasFocus());
    QSignalSpy spy(sink, &FocusSink::KeyPress);
    QTest::keyClick(sink, Qt::Key_Escape);
    QTest::keyClick(sink, Qt::Key_A);
    QTest::keyClick(sink, Qt::Key_Right);
    // Three keys but two codes: the arrow key has no character.
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toInt(), 27);
    QCOMPARE(spy.at(1).at(0).toInt(), 97);
  }

  // Tab walks the focus chain and is not a character for the sink.
  void tabMovesTheFocusAndIsNotReported() {
    QWidget window;
    auto* sink = new FocusSink(&window);
    // Created after the sink, so it comes next in the window's tab order.
    auto* edit = new QLineEdit(&window);
    edit->move(40, 0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    sink->setFocus();
    QSignalSpy spy(sink, &FocusSink::KeyPress);
    QTest::keyClick(sink, Qt::Key_Tab);
    QCOMPARE(spy.count(), 0);
    QVERIFY(edit->hasFocus());
  }

  // The sink draws nothing: with the focus on it, the window looks as if it were not there.
  void drawsNothingButTheWindowBackground() {
    QWidget window;
    window.resize(100, 60);
    QPalette palette = window.palette();
    // An unusual colour, so that anything painted in a default colour stands out from it.
    palette.setColor(QPalette::Window, QColor(200, 30, 30));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    auto* sink = new FocusSink(&window);
    sink->setGeometry(30, 20, 17, 17);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    sink->setFocus();
    QVERIFY(sink->hasFocus());
    // A hidden sink would pass the pixel check below without proving anything.
    QVERIFY(sink->isVisible() && sink->isEnabled());
    QCOMPARE(sink->focusPolicy(), Qt::StrongFocus);
    QVERIFY(!sink->autoFillBackground());

    const QImage image = window.grab().toImage();
    // A point well away from the sink, which covers x 30 to 46 and y 20 to 36.
    const QRgb background = image.pixel(2, 2);
    // Covers y 18 to 39 and x 28 to 49, the whole sink and a margin of two to three pixels, so a
    // focus frame just outside its edge would be found too.
    for (int y = 18; y < 40; ++y) {
      for (int x = 28; x < 50; ++x) QCOMPARE(image.pixel(x, y), background);
    }
  }
};

QTEST_MAIN(FocusSinkTest)
#include "FocusSinkTest.moc"
