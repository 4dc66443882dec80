// SPDX-License-Identifier: MIT
#include <QTest>

#include "ui/widgets/Twips.h"

using pagetally::widgets::TwipsToPixels;

// Checks the conversion at 15 twips to a pixel, first for single values from a table of rows, then
// for the overload that turns four twips values into a rectangle.
class TwipsTest : public QObject {
  Q_OBJECT

 private slots:
  void twipsToPixels_data() {
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("pixels");
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("7 rounds down") << 7 << 0;
    QTest::newRow("8 rounds up") << 8 << 1;
    QTest::newRow("15") << 15 << 1;
    QTest::newRow("focus sink 255") << 255 << 17;
    QTest::newRow("column 2775") << 2775 << 185;
    QTest::newRow("result list 5130") << 5130 << 342;
    QTest::newRow("client width 9090") << 9090 << 606;
    // Negative values go to the nearest pixel too: -8/15 is about -0.53 and gives -1, where
    // cutting toward zero would give 0.
    QTest::newRow("-7") << -7 << 0;
    QTest::newRow("-8") << -8 << -1;
    QTest::newRow("-105") << -105 << -7;
  }
  void twipsToPixels() {
    QFETCH(int, twips);
    QFETCH(int, pixels);
    QCOMPARE(TwipsToPixels(twips), pixels);
  }

  void rectangleFromTheLayoutTable() {
    QCOMPARE(TwipsToPixels(3120, 480, 2775, 5130), QRect(208, 32, 185, 342));
  }
};

QTEST_MAIN(TwipsTest)
#include "TwipsTest.moc"
