// SPDX-License-Identifier: MIT
// A scan or a listing gives no event a turn until it ends, so the window shows first what
// the user clicked, selected, and keeps a busy pointer until the work is done.

#include <QApplication>
#include <QEvent>
#include <QTest>
#include <functional>

#include "tests/support/ForwardingFileSystem.h"
#include "tests/ui/TestSite.h"

namespace pagetally::uitest {
namespace {

// Runs `watch` before each file is opened or each folder's files are listed.
class WatchedFileSystem final : public testsupport::ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  std::function<void()> watch;

  fs::FsResult<std::unique_ptr<fs::InputFile>> OpenForReading(
      std::string_view name) const override {
    if (watch) watch();
    return inner_.OpenForReading(name);
  }
  fs::FsResult<std::vector<std::string>> ListFiles(std::string_view directory,
                                                   std::string_view pattern) const override {
    if (watch) watch();
    return inner_.ListFiles(directory, pattern);
  }
};

// Counts the paint events that reach a widget.
class PaintCounter final : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// What the user saw when the work first touched the disk.
struct Seen {
  int paints = -1;  // of the clicked list since the click
  int selected = -1;
  bool busy = false;
};

std::unique_ptr<ui::Pagetally> OpenWatched(TestSite& site, WatchedFileSystem& watched) {
  auto window = std::make_unique<ui::Pagetally>(watched, site.places);
  window->show();
  if (!QTest::qWaitForWindowExposed(window.get())) qWarning("window not exposed");
  return window;
}

bool Busy() {
  const QCursor* cursor = QApplication::overrideCursor();
  return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
}

}  // namespace

class BusyTest : public QObject {
  Q_OBJECT

 private slots:
  void scanShowsTheClickedDocumentFirstAndABusyPointer();
  void listingShowsABusyPointer();
};

void BusyTest::scanShowsTheClickedDocumentFirstAndABusyPointer() {
  TestSite site;
  site.WriteSettings("English\r\nhtml\r\nC:\\web\r\nC:\\\r\n");
  WatchedFileSystem watched(site.fs);
  const auto window = OpenWatched(site, watched);
  const widgets::FileListBox* files = window->controls().HTMLs;
  auto* counter = new PaintCounter(files->viewport());
  std::optional<Seen> seen;
  watched.watch = [&] {
    if (!seen) seen = Seen{counter->paints, files->ListIndex(), Busy()};
  };
  ClickFile(*window, "index.html");
  watched.watch = nullptr;
  QVERIFY(seen.has_value());
  QVERIFY(seen->paints > 0);
  QCOMPARE(seen->selected, 1);  // a..html, index.html
  QVERIFY(seen->busy);
  QVERIFY(!Busy());
  QCOMPARE(Lines(*window).back(), std::string("Total size:  900 bytes"));
}

void BusyTest::listingShowsABusyPointer() {
  TestSite site;
  site.WriteSettings("English\r\nhtml\r\nC:\\web\r\nC:\\\r\n");
  WatchedFileSystem watched(site.fs);
  const auto window = OpenWatched(site, watched);
  std::vector<bool> busy;
  watched.watch = [&] { busy.push_back(Busy()); };
  DoubleClickDirectory(*window, "sub");
  watched.watch = nullptr;
  QVERIFY(!busy.empty());
  QVERIFY(std::all_of(busy.begin(), busy.end(), [](bool b) { return b; }));
  QVERIFY(!Busy());
  QCOMPARE(Files(*window), (std::vector<std::string>{"deep.html"}));
}

}  // namespace pagetally::uitest

QTEST_MAIN(pagetally::uitest::BusyTest)
#include "BusyTest.moc"
