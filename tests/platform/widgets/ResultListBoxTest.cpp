/*
 * Checks that a ResultListBox, filled through the plain ResultList interface, keeps its lines in
 * order and puts the asked line at the top. What the box reports is held against what the Qt view
 * lays out, since either could be right alone. The scrolling cases share one geometry and one
 * numbered filling, and read row positions only once the window is exposed, when the layout is
 * real.
 */
#include <QTest>
#include <string>

#include "platform/widgets/ResultListBox.h"
#include "platform/widgets/Twips.h"

using pagetally::scan::ResultList;
using pagetally::widgets::ResultListBox;
using pagetally::widgets::TwipsToPixels;

namespace {

// The report writes through the interface alone.
void Fill(ResultList& list, int lines) {
  // Clearing first makes the count exactly `lines` and lets row i hold "line i".
  list.Clear();
  for (int i = 0; i < lines; ++i) list.AddItem("line " + std::to_string(i));
}

// Asks the view which row lies one pixel inside its corner, independently of TopIndex(). An empty
// list gives -1, the row of an invalid index.
int RowAtTop(const ResultListBox& box) {
  return box.indexAt(QPoint(1, 1)).row();
}

}  // namespace

class ResultListBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void keepsTheOrderOfAddingAndShowsUtf8() {
    ResultListBox box;
    ResultList& list = box;
    // Added in reverse alphabetical order, so a list that sorted itself would fail.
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

  // 1000 entries and the summary: the report puts line 979 at the top of the list.
  void topIndexOf1004Lines() {
    QWidget window;
    // The window is the parent and deletes the box when it goes out of scope.
    auto* box = new ResultListBox(&window);
    box->setGeometry(TwipsToPixels(3120, 480, 2775, 5130));
    // 5130 twips at 15 to a pixel make 342.
    QCOMPARE(box->height(), 342);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Fill(*box, 1004);
    box->SetTopIndex(979);
    QCOMPARE(box->TopIndex(), 979);
    QCOMPARE(RowAtTop(*box), 979);
    // Zero means the row is flush with the edge; RowAtTop would also accept a row partly scrolled
    // away.
    QCOMPARE(box->visualItemRect(box->item(979)).top(), 0);

    // Scrolls back up, so the index must follow in both directions.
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
    QCOMPARE(RowAtTop(*box), 979);
    QCOMPARE(box->TopIndex(), 979);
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
    // Only whole lines count, by integer division: with 20 of them visible the top index would
    // stop at 984.
    QCOMPARE(box->TopIndex(), 1004 - visibleLines);
    const QRect last = box->visualItemRect(box->item(1003));
    // QRect::bottom() is the last pixel inside the rectangle, hence the strict comparison with the
    // height.
    QVERIFY(last.bottom() < box->viewport()->height());
  }
};

QTEST_MAIN(ResultListBoxTest)
#include "ResultListBoxTest.moc"
