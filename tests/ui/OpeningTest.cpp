// SPDX-License-Identifier: MIT
// Opening a document by its path, from the command line or dropped on the window: the
// window goes to its folder, weighs it, and the settings keep that folder; a path that
// names no file changes nothing.

#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "tests/ui/TestSite.h"

namespace pagetally::uitest {
namespace {

using Names = std::vector<std::string>;

// D:\docs\report.html weighed from its own folder, as a click on the file list weighs it.
const Names kReportLines = {"report.html :  6 bytes", "Processed:  1 files", "Absent:  0 files",
                            "Total:  1 files", "Total size:  6 bytes"};

// Drops `urls` on the window at its centre, as a file manager's drag ends; whether the
// window took the drag.
bool Drop(ui::Pagetally& window, const QList<QUrl>& urls) {
  QMimeData data;
  data.setUrls(urls);
  const QPoint at = window.rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &drop);
  return drop.isAccepted();
}

}  // namespace

class OpeningTest : public QObject {
  Q_OBJECT

 private slots:
  void startsInTheFoldersOfTheFileOnAnotherDrive();
  void weighsAFileThatTheFileListDoesNotShow();
  void pathsThatNameNoFileChangeNothing_data();
  void pathsThatNameNoFileChangeNothing();
  void aDroppedFileIsOpened();
  void dragsOfOtherThingsAreRefused();
};

void OpeningTest::startsInTheFoldersOfTheFileOnAnotherDrive() {
  TestSite site;
  site.WriteSettings("English\r\nhtml\r\nC:\\web\r\nC:\\\r\n");
  auto window = site.OpenWindow(false);
  window->OpenOnStart(site.d.HostPath("docs/report.html"));
  window->show();
  QCOMPARE(window->controls().Drive->Drive(), std::string("d: [DATA]"));
  QVERIFY(TestSite::Agree(*window, site.fs, "D:\\docs"));
  QCOMPARE(Lines(*window), kReportLines);
  QCOMPARE(window->controls().HTMLs->List(window->controls().HTMLs->ListIndex()),
           std::string("report.html"));
  QCOMPARE(window->focusWidget(), window->controls().ex);
  window->close();
  QCOMPARE(site.SettingsFile(), std::string("English\r\nhtml\r\nD:\\docs\r\nD:\\\r\n"));
}

void OpeningTest::weighsAFileThatTheFileListDoesNotShow() {
  TestSite site;
  site.WriteSettings("English\r\nhtml\r\nD:\\docs\r\nD:\\\r\n");
  auto window = site.OpenWindow(false);
  // "notes" has no dot, so "*.html" does not list it; it is weighed all the same.
  window->OpenOnStart(site.c.HostPath("web/notes"));
  window->show();
  QVERIFY(TestSite::Agree(*window, site.fs, "C:\\web"));
  QCOMPARE(window->controls().HTMLs->ListIndex(), -1);
  QCOMPARE(Lines(*window).front(), std::string("notes :  1 bytes"));
}

void OpeningTest::pathsThatNameNoFileChangeNothing_data() {
  QTest::addColumn<QString>("path");  // in the tree of drive C:
  QTest::newRow("missing") << "web/gone.html";
  QTest::newRow("a directory") << "web/sub";
}

void OpeningTest::pathsThatNameNoFileChangeNothing() {
  QFETCH(QString, path);
  TestSite site;
  site.WriteSettings("English\r\nhtml\r\nD:\\docs\r\nD:\\\r\n");
  auto window = site.OpenWindow(false);
  window->OpenOnStart(site.c.HostPath(path.toStdString()));
  window->show();
  QVERIFY(TestSite::Agree(*window, site.fs, "D:\\docs"));
  QVERIFY(Lines(*window).empty());
  QCOMPARE(window->focusWidget(), window->controls().ex);
}

void OpeningTest::aDroppedFileIsOpened() {
  TestSite site;
  site.WriteSettings("English\r\nhtml\r\nC:\\web\r\nC:\\\r\n");
  auto window = site.OpenWindow();
  QVERIFY(Drop(*window,
               {QUrl::fromLocalFile(QString::fromStdString(site.d.HostPath("docs/report.html")))}));
  QVERIFY(TestSite::Agree(*window, site.fs, "D:\\docs"));
  QCOMPARE(Lines(*window), kReportLines);
  QCOMPARE(window->focusWidget(), window->controls().ex);
  window->close();
  QCOMPARE(site.SettingsFile(), std::string("English\r\nhtml\r\nD:\\docs\r\nD:\\\r\n"));
}

void OpeningTest::dragsOfOtherThingsAreRefused() {
  TestSite site;
  auto window = site.OpenWindow();
  const QString file = QString::fromStdString(site.d.HostPath("docs/report.html"));
  QVERIFY(!Drop(*window, {QUrl("https://pagetally.example.org/index.html")}));
  QVERIFY(!Drop(*window, {QUrl::fromLocalFile(file), QUrl::fromLocalFile(file)}));
  QVERIFY(!Drop(*window, {}));
  QVERIFY(TestSite::Agree(*window, site.fs, "C:\\web"));
}

}  // namespace pagetally::uitest

QTEST_MAIN(pagetally::uitest::OpeningTest)
#include "OpeningTest.moc"
