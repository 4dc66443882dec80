// SPDX-License-Identifier: MIT
// How a report line too wide for the result list is shortened: the name loses its middle,
// and the separator with the size, the absent mark or a summary line's figure stays whole,
// in both languages.

#include <QApplication>
#include <QFontMetrics>
#include <QTest>

#include "ui/widgets/ResultLineElision.h"

namespace pagetally::widgets {

class ResultLineElisionTest : public QObject {
  Q_OBJECT

 private slots:
  void shortensTheNameAndKeepsTheEnding_data();
  void shortensTheNameAndKeepsTheEnding();
  void aLineThatFitsStaysWhole();
  void anEndingWiderThanTheListGivesWayToo();
};

void ResultLineElisionTest::shortensTheNameAndKeepsTheEnding_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<QString>("ending");  // what must stay whole
  QTest::addColumn<QString>("start");   // what the shortened name still begins with
  const QString name = "img/another_missing_picture_of_the_gallery.png";
  QTest::newRow("absent, English") << name + " - absent"
                                   << " - absent"
                                   << "img/";
  QTest::newRow("absent, Russian") << name + " - отсутствует"
                                   << " - отсутствует"
                                   << "img/";
  QTest::newRow("size, English") << name + " :  23000 bytes"
                                 << " :  23000 bytes"
                                 << "img/";
  QTest::newRow("size, Russian") << name + " :  23000 байт"
                                 << " :  23000 байт"
                                 << "img/";
  // A name that holds the other separator: the last one of either kind counts.
  QTest::newRow("absent name with ' : '")
      << "old : new/banner_for_the_spring_exhibition.gif - absent"
      << " - absent"
      << "old";
  QTest::newRow("size of a name with ' - '")
      << "a - b/banner_for_the_spring_exhibition_of_photographs.gif :  9 bytes"
      << " :  9 bytes"
      << "a -";
  QTest::newRow("summary, Russian") << "Общий размер:  8355801234 байт"
                                    << ":  8355801234 байт"
                                    << "Об";
  QTest::newRow("list full") << "List full, not followed:  1234567 references"
                             << ":  1234567 references"
                             << "Li";
}

void ResultLineElisionTest::shortensTheNameAndKeepsTheEnding() {
  QFETCH(QString, line);
  QFETCH(QString, ending);
  QFETCH(QString, start);
  const QFontMetrics metrics(QApplication::font());
  // About as wide as the window's list, and narrower than every line here.
  const int width = metrics.horizontalAdvance(ending) + metrics.horizontalAdvance("abcdefghijkl");
  QVERIFY(metrics.horizontalAdvance(line) > width);
  const QString shown = ElideResultLine(line, metrics, width);
  QVERIFY2(shown.endsWith(ending), qPrintable(shown));
  QVERIFY2(shown.startsWith(start), qPrintable(shown));
  QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
  QVERIFY2(metrics.horizontalAdvance(shown) <= width, qPrintable(shown));
}

void ResultLineElisionTest::aLineThatFitsStaysWhole() {
  const QFontMetrics metrics(QApplication::font());
  for (const QString line : {"index.html :  600 bytes", "logo.gif - absent", "Total:  3 files"}) {
    QCOMPARE(ElideResultLine(line, metrics, metrics.horizontalAdvance(line)), line);
  }
}

void ResultLineElisionTest::anEndingWiderThanTheListGivesWayToo() {
  const QFontMetrics metrics(QApplication::font());
  const QString line = "img/logo.gif - отсутствует";
  const int width = metrics.horizontalAdvance(" - отсутств");
  const QString shown = ElideResultLine(line, metrics, width);
  QVERIFY2(metrics.horizontalAdvance(shown) <= width, qPrintable(shown));
  QVERIFY(shown.contains(QChar(0x2026)));
}

}  // namespace pagetally::widgets

QTEST_MAIN(pagetally::widgets::ResultLineElisionTest)
#include "ResultLineElisionTest.moc"
