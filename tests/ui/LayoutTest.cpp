// SPDX-License-Identifier: MIT
// The window as created, before start-up: every control's place in pixels and its
// design-time text and properties, the fixed size, the frame buttons and the tab order.

#include <QFocusFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include "tests/ui/TestSite.h"
#include "ui/AddressValues.h"
#include "ui/widgets/FocusSink.h"
#include "ui/widgets/ResultListBox.h"

namespace pagetally::uitest {

// Most of these tests open the window with OpenWindow(false), which leaves the design-time texts
// in place; after an ordinary start the saved language would have replaced them. The tab test
// needs the started window.
class LayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void controlsStandAtTheirPlacesWithTheirTexts_data();
  void controlsStandAtTheirPlacesWithTheirTexts();
  void textProperties();
  void windowHasAFixedSizeAndNoMaximise();
  void tabMovesTheFocusInTheWindowsOrder();
};

// Qt Test pairs this with the slot of the same name without "_data" and runs that slot once for
// each row, so a misplaced control is reported under its own name.
void LayoutTest::controlsStandAtTheirPlacesWithTheirTexts_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("pixels");
  QTest::addColumn<QString>("text");  // "-" for a control that shows no text
  // Each place is x, y, width and height, so {8, 8, 185, 17} covers columns 8 to 192. The last
  // row, ex, starts at 592 and is 17 wide: it ends at 609, past the window's width of 606, and is
  // partly cut off by the edge.
  const struct {
    const char* name;
    QRect pixels;
    QString text;
  } rows[] = {
      {"DriveCap", {8, 8, 185, 17}, "Label1"},
      {"Drive", {8, 32, 185, 21}, "-"},
      {"DirCap", {8, 64, 185, 17}, "Label1"},
      {"Dirs", {8, 88, 185, 111}, "-"},
      {"docs", {8, 208, 185, 17}, "Select and Click Twice"},
      {"HTMLs", {8, 232, 185, 123}, "-"},
      {"ExtCap", {8, 392, 89, 17}, "Label1"},
      {"ext", {104, 392, 41, 19}, "html"},
      {"sizes", {208, 8, 185, 17}, "Sizes"},
      {"SizesL", {208, 32, 185, 342}, "-"},
      {"url", {208, 392, 385, 19}, PAGETALLY_HOME_URL},
      {"itshelp", {408, 8, 185, 17}, "Label1"},
      {"help", {408, 32, 185, 251}, "Text1"},
      {"interface", {408, 296, 185, 17}, "Command1"},
      {"Leave", {408, 328, 185, 17}, "Command1"},
      {"Text2", {408, 360, 185, 19}, PAGETALLY_CONTACT},
      {"ex", {592, 288, 17, 17}, "-"},
  };
  for (const auto& row : rows) {
    QTest::newRow(row.name) << QString(row.name) << row.pixels << row.text;
  }
}

void LayoutTest::controlsStandAtTheirPlacesWithTheirTexts() {
  QFETCH(QString, name);
  QFETCH(QRect, pixels);
  QFETCH(QString, text);
  TestSite site;
  const auto window = site.OpenWindow(false);
  // The name has to be unique among the direct children, or findChild below could return another
  // control than the one meant. It also guards the pointer, which is used without a check.
  QCOMPARE(window->findChildren<QWidget*>(name, Qt::FindDirectChildrenOnly).size(), 1);
  const QWidget* control = window->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
  QCOMPARE(control->geometry(), pixels);
  // The "-" stays unless the control is one of the four text classes, so a list that turned into a
  // label would fail too. The classes exclude each other, so at most one cast replaces it.
  QString shown = "-";
  if (auto* label = qobject_cast<const QLabel*>(control)) shown = label->text();
  if (auto* line = qobject_cast<const QLineEdit*>(control)) shown = line->text();
  if (auto* box = qobject_cast<const QTextEdit*>(control)) shown = box->toPlainText();
  if (auto* button = qobject_cast<const QPushButton*>(control)) shown = button->text();
  if (auto* list = qobject_cast<const widgets::ResultListBox*>(control)) {
    QCOMPARE(list->count(), 0);
  }
  QCOMPARE(shown, text);
}

void LayoutTest::textProperties() {
  TestSite site;
  const auto window = site.OpenWindow(false);
  // The seventeen controls, and a focus frame over each that can take the focus but the sink.
  int controls = 0;
  // Just direct children are counted; the viewports and scroll bars inside the lists are deeper
  // and would spoil the number.
  for (const QWidget* child :
       window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (qobject_cast<const QFocusFrame*>(child) == nullptr) ++controls;
  }
  // The same number as the rows of the place table above: a new control needs a row there and a
  // new count here.
  QCOMPARE(controls, 17);
  for (const QLabel* label :
       {window->controls().DriveCap, window->controls().DirCap, window->controls().docs,
        window->controls().sizes, window->controls().itshelp}) {
    // The alignment also carries a vertical flag, so one bit is tested instead of comparing the
    // whole value.
    QVERIFY2(label->alignment() & Qt::AlignHCenter, qPrintable(label->objectName()));
    QVERIFY(!label->autoFillBackground());
  }
  QVERIFY(window->controls().ExtCap->alignment() & Qt::AlignRight);
  QVERIFY(!window->controls().ExtCap->autoFillBackground());

  QVERIFY(!window->controls().ext->isReadOnly());
  // Read-only, yet Tab must still reach them, so that an address can be selected and copied from
  // the keyboard.
  for (const QLineEdit* box : {window->controls().url, window->controls().Text2}) {
    QVERIFY(box->isReadOnly());
    QVERIFY(box->alignment() & Qt::AlignHCenter);
    QVERIFY(box->focusPolicy() & Qt::TabFocus);
  }
  const QTextEdit* help = window->controls().help;
  QVERIFY(help->isReadOnly());
  QVERIFY(help->textInteractionFlags() & Qt::TextSelectableByMouse);
  QVERIFY(help->textInteractionFlags() & Qt::TextSelectableByKeyboard);
  QCOMPARE(help->lineWrapMode(), QTextEdit::WidgetWidth);
  QCOMPARE(help->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  // Checked on the document's default option, which holds for paragraphs without an alignment of
  // their own, and so also for a text set later.
  QVERIFY(help->document()->defaultTextOption().alignment() & Qt::AlignHCenter);

  QCOMPARE(window->controls().SizesL->selectionMode(), QAbstractItemView::SingleSelection);
  // The report's rows have a meaning in their order, with the totals last; sorting would mix them.
  QVERIFY(!window->controls().SizesL->isSortingEnabled());
  QVERIFY(window->controls().ex->isEnabled());
  // isHidden asks about the control itself, where isVisible would also be false for a window not
  // yet shown. A hidden or disabled control could not take the focus that the window keeps giving
  // to ex.
  QVERIFY(!window->controls().ex->isHidden());
  QCOMPARE(window->controls().ex->focusPolicy(), Qt::StrongFocus);
}

void LayoutTest::windowHasAFixedSizeAndNoMaximise() {
  TestSite site;
  const auto window = site.OpenWindow(false);
  QCOMPARE(window->objectName(), QString("Pagetally"));
  QCOMPARE(window->windowTitle(), QString("Pagetally - document size"));
  QCOMPARE(window->size(), QSize(606, 424));
  // Equal minimum and maximum sizes are what stop the user from resizing the window.
  QCOMPARE(window->minimumSize(), QSize(606, 424));
  QCOMPARE(window->maximumSize(), QSize(606, 424));
  const Qt::WindowFlags flags = window->windowFlags();
  QVERIFY(flags & Qt::WindowMinimizeButtonHint);
  QVERIFY(flags & Qt::WindowCloseButtonHint);
  QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
  QVERIFY(!window->windowIcon().isNull());
  QVERIFY(window->windowIcon().availableSizes().contains(QSize(16, 16)));
  QVERIFY(window->windowIcon().availableSizes().contains(QSize(32, 32)));
}

void LayoutTest::tabMovesTheFocusInTheWindowsOrder() {
  TestSite site;
  const auto window = site.OpenWindow();
  // SizesL stands at both ends, so the eleven presses must visit eleven different controls and
  // close the circle. The six captions are missing because they take no part in it.
  const QStringList order = {"SizesL", "url", "Text2", "HTMLs", "ext",   "interface",
                             "help",   "ex",  "Dirs",  "Leave", "Drive", "SizesL"};
  User(window->controls().SizesL)->setFocus();
  QStringList visited = {QApplication::focusWidget()->objectName()};
  for (int i = 1; i < order.size(); ++i) {
    // The key goes to whichever control has the focus now, not to the one expected, so one wrong
    // step shows in the visited list as a shifted rest.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited << QApplication::focusWidget()->objectName();
  }
  QCOMPARE(visited, order);
}

}  // namespace pagetally::uitest

QTEST_MAIN(pagetally::uitest::LayoutTest)
#include "LayoutTest.moc"
