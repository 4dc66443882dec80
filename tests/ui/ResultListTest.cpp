// SPDX-License-Identifier: MIT
// The result list as the user sees it after a scan: the report's last line wholly in view
// for short and long reports, in both languages and with a large font, and the lines'
// texts exactly the report's.

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include "tests/ui/TestSite.h"

namespace pagetally::uitest {
namespace {

// A document whose report has `lines` lines: the document, `lines` - 5 missing pictures
// with long names (wider than the list in either language) and the four summary lines.
// From 1000 references on, the list is full and one more line says so.
std::string WriteDocument(TestSite& site, int lines) {
  const int references = lines >= 1005 ? 1000 : lines - 5;
  std::string text;
  for (int i = 0; i < references; ++i) {
    text += "<img src=\"pictures/gallery/a-rather-long-picture-name-" + std::to_string(i) +
            ".gif\">\r\n";
  }
  const std::string name = "n" + std::to_string(lines) + ".html";
  site.c.WriteFile("web/long/" + name, text);
  return name;
}

}  // namespace

class ResultListTest : public QObject {
  Q_OBJECT

 private slots:
  void lastLineIsWhollyInView_data();
  void lastLineIsWhollyInView();
};

void ResultListTest::lastLineIsWhollyInView_data() {
  QTest::addColumn<QByteArray>("lang");
  QTest::addColumn<int>("lines");
  QTest::addColumn<int>("points");  // the application font's size; 0 for the default
  for (const char* lang : {"English", "Russian"}) {
    for (int lines : {25, 26, 27, 45, 1005}) {
      for (int points : {0, 14}) {
        QTest::addRow("%s, %d lines, %d pt", lang, lines, points)
            << QByteArray(lang) << lines << points;
      }
    }
  }
}

void ResultListTest::lastLineIsWhollyInView() {
  QFETCH(QByteArray, lang);
  QFETCH(int, lines);
  QFETCH(int, points);
  const QFont before = QApplication::font();
  if (points > 0) {
    QFont font = before;
    font.setPointSize(points);
    QApplication::setFont(font);
  }
  TestSite site;
  const std::string name = WriteDocument(site, lines);
  site.WriteSettings(lang.toStdString() + "\r\nhtml\r\nC:\\web\\long\r\nC:\\\r\n");
  const auto window = site.OpenWindow();
  ClickFile(*window, name);
  QApplication::setFont(before);

  const widgets::ResultListBox& list = *window->controls().SizesL;
  QCOMPARE(list.count(), lines);
  const QString last = list.item(lines - 1)->text();
  QVERIFY2(last.startsWith(lang == "English" ? "Total size: " : "Общий размер: ") ||
               last.startsWith(lang == "English" ? "List full" : "Список полон"),
           qPrintable(last));
  const QRect shown = list.visualItemRect(list.item(lines - 1));
  QVERIFY(!shown.isEmpty());
  QVERIFY2(list.viewport()->rect().contains(shown),
           qPrintable(QString("line at %1..%2 in a view of %3")
                          .arg(shown.top())
                          .arg(shown.bottom())
                          .arg(list.viewport()->height())));
  QVERIFY(!list.horizontalScrollBar()->isVisible());
  // Lines wider than the list keep their whole text.
  QVERIFY(list.item(1)->text().endsWith(lang == "English" ? " - absent" : " - отсутствует"));
}

}  // namespace pagetally::uitest

QTEST_MAIN(pagetally::uitest::ResultListTest)
#include "ResultListTest.moc"
