// SPDX-License-Identifier: MIT
#include <QClipboard>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <string>

#include "tests/ui/widgets/MouseGestures.h"
#include "ui/widgets/ResultLineDelegate.h"
#include "ui/widgets/ResultListBox.h"
#include "ui/widgets/Twips.h"

using pagetally::scan::ResultList;
using pagetally::widgets::ResultLineDelegate;
using pagetally::widgets::ResultListBox;
using pagetally::widgets::TwipsToPixels;

namespace {

// The report writes through the interface alone.
void Fill(ResultList& list, int lines) {
  list.Clear();
  for (int i = 0; i < lines; ++i) list.AddItem("line " + std::to_string(i));
}

int RowAtTop(const ResultListBox& box) {
  return box.indexAt(QPoint(1, 1)).row();
}

// A shown window holding one result list at its place in the main window.
struct Shown {
  Shown() : box(new ResultListBox(&window)) {
    box->setGeometry(TwipsToPixels(3120, 480, 2775, 5130));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
  }
  QWidget window;
  ResultListBox* box;
};

// The tool tip that the list shows for the pointer resting over `row`.
QString ToolTipOver(ResultListBox& box, int row) {
  QToolTip::hideText();
  // A tool tip fades out after a short while rather than at once.
  if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); })) return "<still shown>";
  const QPoint at = box.visualItemRect(box.item(row)).center();
  QHelpEvent event(QEvent::ToolTip, at, box.viewport()->mapToGlobal(at));
  QCoreApplication::sendEvent(box.viewport(), &event);
  return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// The context menu over `row` (or over no line), as UseContextMenu gives it.
QStringList UseContextMenu(ResultListBox& box, int row, const QString& command) {
  const QPoint at = row >= 0 ? box.visualItemRect(box.item(row)).center() : QPoint(5, 5);
  return pagetally::widgetstest::UseContextMenu(box.viewport(), at, command);
}

}  // namespace

class ResultListBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void keepsTheOrderOfAddingAndShowsUtf8() {
    ResultListBox box;
    ResultList& list = box;
    list.AddItem("b.gif : 3 bytes");
    list.AddItem("a.gif : 1 bytes");
    list.AddItem("\xD1\x84\xD0\xBE\xD1\x82\xD0\xBE.jpg");  // "фото.jpg"
    QCOMPARE(list.ListCount(), 3);
    QCOMPARE(box.item(0)->text(), QStringLiteral("b.gif : 3 bytes"));
    QCOMPARE(box.item(1)->text(), QStringLiteral("a.gif : 1 bytes"));
    QCOMPARE(box.item(2)->text(), QString::fromUtf8("фото.jpg"));
    QCOMPARE(box.selectionMode(), QAbstractItemView::SingleSelection);
    list.Clear();
    QCOMPARE(list.ListCount(), 0);
  }

  // 1000 entries and the summary: the report asks for line 979 at the top, and the list
  // stops one line earlier, with its 26 rows ending at the last line.
  void topIndexOf1004Lines() {
    QWidget window;
    auto* box = new ResultListBox(&window);
    box->setGeometry(TwipsToPixels(3120, 480, 2775, 5130));
    QCOMPARE(box->height(), 342);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Fill(*box, 1004);
    box->SetTopIndex(979);
    QCOMPARE(box->TopIndex(), 978);
    QCOMPARE(RowAtTop(*box), 978);
    QCOMPARE(box->visualItemRect(box->item(978)).top(), 0);
    QCOMPARE(box->visualItemRect(box->item(1003)).bottom(), 26 * 13 - 1);

    box->SetTopIndex(2);
    QCOMPARE(box->TopIndex(), 2);
    QCOMPARE(RowAtTop(*box), 2);

    box->Clear();
    QCOMPARE(box->TopIndex(), 0);
  }

  // Set before the window is shown, as when the report runs early; applied once laid out.
  void topIndexSetBeforeShowing() {
    QWidget window;
    auto* box = new ResultListBox(&window);
    box->setGeometry(TwipsToPixels(3120, 480, 2775, 5130));
    Fill(*box, 1004);
    box->SetTopIndex(979);
    QCOMPARE(box->TopIndex(), 979);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(RowAtTop(*box), 978);
    QCOMPARE(box->TopIndex(), 978);
  }

  // The list never scrolls past the point where its last line stands at the bottom.
  void topIndexStopsWithTheLastLineAtTheBottom() {
    QWidget window;
    auto* box = new ResultListBox(&window);
    box->setGeometry(TwipsToPixels(3120, 480, 2775, 5130));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Fill(*box, 1004);
    box->SetTopIndex(1003);
    const int rowHeight = box->visualItemRect(box->item(0)).height();
    QVERIFY(rowHeight > 0);
    const int visibleLines = box->viewport()->height() / rowHeight;
    QCOMPARE(box->TopIndex(), 1004 - visibleLines);
    const QRect last = box->visualItemRect(box->item(1003));
    QVERIFY(last.bottom() < box->viewport()->height());
  }

  // 26 whole rows of 13 pixels in the list's 342, whatever font the list inherits, and the
  // font it draws with fits a row.
  void twentySixWholeRowsWithEveryFont_data() {
    QTest::addColumn<QFont>("font");
    QTest::newRow("default") << QFont();
    QTest::newRow("DejaVu Sans 8 pt") << QFont("DejaVu Sans", 8);
    QTest::newRow("DejaVu Sans 14 pt") << QFont("DejaVu Sans", 14);
    QTest::newRow("Nimbus Sans 10 pt") << QFont("Nimbus Sans", 10);
    QTest::newRow("DejaVu Serif 24 pt") << QFont("DejaVu Serif", 24);
    QTest::newRow("Nimbus Mono PS 12 pt") << QFont("Nimbus Mono PS", 12);
  }
  void twentySixWholeRowsWithEveryFont() {
    QFETCH(QFont, font);
    Shown shown;
    ResultListBox& box = *shown.box;
    box.setFont(font);
    Fill(box, 40);
    box.SetTopIndex(14);
    QCOMPARE(box.visualItemRect(box.item(14)).top(), 0);
    QCOMPARE(box.visualItemRect(box.item(39)).height(), 13);
    QVERIFY(box.visualItemRect(box.item(39)).bottom() < box.viewport()->height());
    QCOMPARE(box.viewport()->height() / 13, 26);
    const auto* delegate = qobject_cast<const ResultLineDelegate*>(box.itemDelegate());
    QVERIFY(delegate != nullptr);
    const QFont drawn = delegate->FontForRows(box.font());
    QVERIFY2(QFontMetrics(drawn).height() <= 13, qPrintable(drawn.toString()));
  }

  // A line wider than the list keeps its text whole, shows no horizontal scroll bar, and
  // has the whole line as its tool tip; a line that fits has none.
  void longLinesAreElidedWithTheWholeLineAsToolTip() {
    Shown shown;
    ResultListBox& box = *shown.box;
    const std::string longLine =
        "pages/" + std::string(180, 'n') + "/about-this-site.htm :  109 bytes";
    box.AddItem(longLine);
    box.AddItem("logo.gif :  300 bytes");
    QCOMPARE(box.item(0)->text(), QString::fromStdString(longLine));
    QVERIFY(!box.horizontalScrollBar()->isVisible());
    QCOMPARE(box.visualItemRect(box.item(0)).width(), box.viewport()->width());
    QCOMPARE(box.textElideMode(), Qt::ElideMiddle);
    QCOMPARE(ToolTipOver(box, 0), QString::fromStdString(longLine));
    QCOMPARE(ToolTipOver(box, 1), QString());
  }

  void ctrlCCopiesTheSelectedLine() {
    Shown shown;
    ResultListBox& box = *shown.box;
    Fill(box, 3);
    QGuiApplication::clipboard()->setText("before");
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("before"));
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, box.visualItemRect(box.item(1)).center());
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("line 1"));
  }

  void contextMenuCopiesTheLineOrTheReport() {
    Shown shown;
    ResultListBox& box = *shown.box;
    QGuiApplication::clipboard()->setText("before");
    QCOMPARE(UseContextMenu(box, -1, "Copy report"),
             (QStringList{"-Copy line", "-Copy report", "-Save as a picture…"}));
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("before"));

    Fill(box, 3);
    box.SetCopyTexts("Копировать строку", "Копировать отчёт");
    box.SetPictureText("Сохранить как картинку…");
    QCOMPARE(UseContextMenu(box, -1, "Копировать отчёт"),
             (QStringList{"-Копировать строку", "Копировать отчёт", "Сохранить как картинку…"}));
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("line 0\nline 1\nline 2\n"));

    box.setCurrentRow(2);
    QCOMPARE(UseContextMenu(box, 2, "Копировать строку"),
             (QStringList{"Копировать строку", "Копировать отчёт", "Сохранить как картинку…"}));
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("line 2"));
  }

  // The command only asks: the window, which has the scan, saves the picture.
  void contextMenuAsksForThePicture() {
    Shown shown;
    ResultListBox& box = *shown.box;
    int asked = 0;
    QObject::connect(&box, &ResultListBox::PictureAsked, &box, [&asked] { ++asked; });
    UseContextMenu(box, -1, "Save as a picture…");
    QCOMPARE(asked, 0);  // disabled on an empty list
    Fill(box, 2);
    UseContextMenu(box, -1, "Save as a picture…");
    QCOMPARE(asked, 1);
  }
};

QTEST_MAIN(ResultListBoxTest)
#include "ResultListBoxTest.moc"
