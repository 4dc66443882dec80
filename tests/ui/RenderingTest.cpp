// SPDX-License-Identifier: MIT
// The window as it is drawn, pixel by pixel, at the scale a desktop sets: CTest runs this
// at 96 dpi and, through QT_SCALE_FACTOR, at 120, 144 and 192. Every border shows, the
// lists show whole rows only, a focus ring shows on each control that can hold the focus,
// the extension's caption shares its box's baseline, and the addresses show whole.

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <cmath>
#include <map>

#include "tests/ui/TestSite.h"

namespace pagetally::uitest {
namespace {

// A control's place in the window's device pixels, edges included.
struct Pixels {
  int left, top, right, bottom;
};

Pixels DevicePlace(const QWidget* control, qreal scale) {
  const QRect r = control->geometry();
  const auto at = [scale](int logical) { return static_cast<int>(std::lround(logical * scale)); };
  return {at(r.left()), at(r.top()), at(r.left() + r.width()) - 1, at(r.top() + r.height()) - 1};
}

QImage Shot(QWidget& window) {
  return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

bool Dark(QRgb pixel, int below) {
  return qGray(pixel) < below;
}

// Whether a pixel of column `x` within a row or two of `y` is darker than the window and
// the boxes' base: a border line.
bool BorderNear(const QImage& image, int x, int y, int windowGray) {
  for (int row = y - 1; row <= y + 1; ++row) {
    if (row >= 0 && row < image.height() && Dark(image.pixel(x, row), windowGray - 20)) return true;
  }
  return false;
}

int Distance(QRgb a, QColor b) {
  return std::abs(qRed(a) - b.red()) + std::abs(qGreen(a) - b.green()) +
         std::abs(qBlue(a) - b.blue());
}

// The baseline of the text in `area`: the lowest row on which a fifth of the columns' ink
// ends, so that neither the descenders of a few letters nor the arches of "h" and "m"
// count; -1 when there is no ink.
int BaselineRow(const QImage& image, const Pixels& area, int below) {
  std::map<int, int> endings;
  for (int x = area.left; x <= area.right; ++x) {
    for (int y = area.bottom; y >= area.top; --y) {
      if (Dark(image.pixel(x, y), below)) {
        ++endings[y];
        break;
      }
    }
  }
  int inked = 0;
  for (const auto& [row, columns] : endings) inked += columns;
  int baseline = -1;
  for (const auto& [row, columns] : endings) {
    if (columns * 5 >= inked) baseline = row;
  }
  return baseline;
}

// The first and last column in `area` with a pixel unlike `base`.
std::pair<int, int> InkColumns(const QImage& image, const Pixels& area, QColor base) {
  int first = -1, last = -1;
  for (int x = area.left; x <= area.right; ++x) {
    for (int y = area.top; y <= area.bottom; ++y) {
      if (Distance(image.pixel(x, y), base) > 60) {
        if (first < 0) first = x;
        last = x;
        break;
      }
    }
  }
  return {first, last};
}

}  // namespace

class RenderingTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void everyFramedControlShowsItsBorder();
  void listsShowWholeRowsOnly();
  void aFocusRingShowsOnEveryControlThatTakesTheFocus();
  void extensionCaptionSharesItsBoxsBaseline();
  void addressesShowWholeAndCentred_data();
  void addressesShowWholeAndCentred();

 private:
  qreal scale_ = 1.0;
};

void RenderingTest::initTestCase() {
  scale_ = qApp->devicePixelRatio();
  qInfo("device pixels per pixel: %.2f", scale_);
}

void RenderingTest::everyFramedControlShowsItsBorder() {
  TestSite site;
  const auto window = site.OpenWindow();
  ClickFile(*window, "index.html");
  const QImage image = Shot(*window);
  const int windowGray = qGray(window->palette().color(QPalette::Window).rgb());
  const ui::Pagetally::Controls c = window->controls();
  for (const QWidget* control : std::initializer_list<const QWidget*>{
           c.Dirs, c.HTMLs, c.SizesL, c.help, c.ext, c.url, c.Text2}) {
    const Pixels p = DevicePlace(control, scale_);
    const int x = (p.left + p.right) / 2;
    QVERIFY2(BorderNear(image, x, p.top, windowGray), qPrintable(control->objectName() + " top"));
    QVERIFY2(BorderNear(image, x, p.bottom, windowGray),
             qPrintable(control->objectName() + " bottom"));
  }
}

void RenderingTest::listsShowWholeRowsOnly() {
  TestSite site;
  std::string page = "<p>";
  for (int i = 10; i < 50; ++i) {
    site.c.WriteFile("many/f" + std::to_string(i) + ".html", "x");
    site.c.MakeDirectory("many/d" + std::to_string(i));
    page += "<img src=\"f" + std::to_string(i) + ".html\">";
  }
  site.c.WriteFile("many/all.html", page);
  site.WriteSettings("English\r\nhtml\r\nC:\\many\r\nC:\\\r\n");
  const auto window = site.OpenWindow();
  ClickFile(*window, "all.html");
  const ui::Pagetally::Controls c = window->controls();
  // The report scrolled itself to its end; the other two lists are scrolled there too.
  User(c.Dirs)->scrollToBottom();
  User(c.HTMLs)->scrollToBottom();
  for (const QAbstractItemView* list :
       std::initializer_list<const QAbstractItemView*>{c.Dirs, c.HTMLs, c.SizesL}) {
    const QModelIndex top = list->indexAt(QPoint(1, 0));
    const QModelIndex bottom = list->indexAt(QPoint(1, list->viewport()->height() - 1));
    QVERIFY2(top.isValid() && bottom.isValid(), qPrintable(list->objectName()));
    // The first row starts at the top of the rows' area, the last ends at its bottom.
    QCOMPARE(list->visualRect(top).top(), 0);
    QCOMPARE(list->visualRect(bottom).bottom(), list->viewport()->height() - 1);
    QVERIFY(list->verticalScrollBar()->value() == list->verticalScrollBar()->maximum());
  }
  QCOMPARE(c.SizesL->viewport()->height(), 26 * widgets::ResultListBox::kRowHeight);
}

void RenderingTest::aFocusRingShowsOnEveryControlThatTakesTheFocus() {
  TestSite site;
  const auto window = site.OpenWindow();
  const ui::Pagetally::Controls c = window->controls();
  const QColor highlight = window->palette().color(QPalette::Active, QPalette::Highlight);
  const QList<const QWidget*> controls = {c.Drive, c.Dirs, c.HTMLs,     c.ext,   c.SizesL,
                                          c.url,   c.help, c.interface, c.Leave, c.Text2};
  // Each control's top edge, just outside it, with the focus on the sink and on the control.
  const auto ringAt = [&](const QImage& image, const QWidget* control) {
    const Pixels p = DevicePlace(control, scale_);
    const int y = static_cast<int>(std::floor((control->y() - 0.5) * scale_));
    return Distance(image.pixel((p.left + p.right) / 2, y), highlight) < 40;
  };
  const QImage unfocused = Shot(*window);
  for (const QWidget* control : controls) {
    QVERIFY2(!ringAt(unfocused, control), qPrintable(control->objectName()));
    User(control)->setFocus(Qt::TabFocusReason);
    QVERIFY(control->hasFocus());
    QVERIFY2(ringAt(Shot(*window), control), qPrintable(control->objectName()));
  }
}

void RenderingTest::extensionCaptionSharesItsBoxsBaseline() {
  TestSite site;
  for (const char* lang : {"English", "Russian"}) {
    site.WriteSettings(std::string(lang) + "\r\nhtml\r\nC:\\web\r\nC:\\\r\n");
    const auto window = site.OpenWindow();
    const QImage image = Shot(*window);
    const int caption = BaselineRow(image, DevicePlace(window->controls().ExtCap, scale_), 110);
    const int box = BaselineRow(image, DevicePlace(window->controls().ext, scale_), 110);
    QVERIFY(caption >= 0 && box >= 0);
    QVERIFY2(
        std::abs(caption - box) <= 1,
        qPrintable(QString("%1: caption baseline %2, box %3").arg(lang).arg(caption).arg(box)));
  }
}

void RenderingTest::addressesShowWholeAndCentred_data() {
  QTest::addColumn<QString>("lang");
  QTest::newRow("English") << "English";
  QTest::newRow("Russian") << "Russian";
}

void RenderingTest::addressesShowWholeAndCentred() {
  QFETCH(QString, lang);
  TestSite site;
  site.WriteSettings(lang.toStdString() + "\r\nhtml\r\nC:\\web\r\nC:\\\r\n");
  const auto window = site.OpenWindow();
  const QColor base = window->palette().color(QPalette::Base);
  for (const widgets::AddressBox* box : {window->controls().url, window->controls().Text2}) {
    Pixels inside = DevicePlace(box, scale_);
    const int frame = static_cast<int>(std::ceil(3 * scale_));
    inside = {inside.left + frame, inside.top + frame, inside.right - frame, inside.bottom - frame};
    const auto [first, last] = InkColumns(Shot(*window), inside, base);
    const QString name = box->objectName();
    QVERIFY2(first > inside.left && last < inside.right, qPrintable(name + " is cut off"));
    const int slack = static_cast<int>(std::ceil(2 * scale_)) + 1;
    QVERIFY2(std::abs((first - inside.left) - (inside.right - last)) <= slack,
             qPrintable(QString("%1 not centred: %2 and %3 free")
                            .arg(name)
                            .arg(first - inside.left)
                            .arg(inside.right - last)));
    // Tab selects the whole address; it stays where it stood, nothing scrolls.
    User(box)->setFocus(Qt::TabFocusReason);
    QVERIFY(box->hasSelectedText());
    const auto [selectedFirst, selectedLast] = InkColumns(Shot(*window), inside, base);
    QVERIFY2(std::abs(selectedFirst - first) <= slack && std::abs(selectedLast - last) <= slack,
             qPrintable(QString("%1 moved when the focus came: %2-%3, then %4-%5")
                            .arg(name)
                            .arg(first)
                            .arg(last)
                            .arg(selectedFirst)
                            .arg(selectedLast)));
  }
}

}  // namespace pagetally::uitest

QTEST_MAIN(pagetally::uitest::RenderingTest)
#include "RenderingTest.moc"
