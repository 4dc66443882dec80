// SPDX-License-Identifier: MIT
// The result list as the user sees it after a scan: the report's last line wholly in view
// for short and long reports, in both languages and with a large font, and the lines'
// texts exactly the report's.

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <fstream>
#include <iterator>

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
  void savesTheScanAsAPicture();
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

// What "Save as a picture" writes: the HTML report of the document scanned last, in the
// interface's language, from the scan's records.
void ResultListTest::savesTheScanAsAPicture() {
  TestSite site;
  site.c.WriteFile("web/pic/index.html", "<img src=\"a.gif\">\r\n<img src=\"gone.gif\">\r\n");
  site.c.WriteFile("web/pic/a.gif", "GIF89a" + std::string(994, 'x'));
  site.WriteSettings("Russian\r\nhtml\r\nC:\\web\\pic\r\nC:\\\r\n");
  const auto window = site.OpenWindow();
  const std::string page = site.c.HostPath("page.html");
  QVERIFY(!window->WritePicture(page));  // nothing scanned yet
  ClickFile(*window, "index.html");
  QVERIFY(window->WritePicture(page));
  std::ifstream in(page, std::ios::binary);
  const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  QVERIFY(html.starts_with("<!DOCTYPE html>"));
  QVERIFY(html.find("<html lang=\"ru\">") != std::string::npos);
  QVERIFY(html.find("<rect class=\"tile image\"") != std::string::npos);
  QVERIFY(html.find("data-entry=\"2\" data-bytes=\"1000\"") != std::string::npos);
  QVERIFY(html.find("<td>gone.gif</td><td>absent</td>") != std::string::npos);
  QVERIFY(!window->WritePicture(site.c.HostPath("no/such/folder/page.html")));
}

}  // namespace pagetally::uitest

QTEST_MAIN(pagetally::uitest::ResultListTest)
#include "ResultListTest.moc"
