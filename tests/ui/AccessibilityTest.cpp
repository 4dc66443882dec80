// SPDX-License-Identifier: MIT
// What assistive technology reads from the window's accessibility tree: a name for every
// control in the interface's language, each list and box named by its caption and linked
// to it, descriptions where the use is not plain to see, the focus holder named for what it
// does, and result lines whole however the list shortens them on screen.

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>

#include "tests/ui/TestSite.h"

namespace pagetally::uitest {
namespace {

QAccessibleInterface* Accessible(const QObject* object) {
  return QAccessible::queryAccessibleInterface(const_cast<QObject*>(object));
}

QString Name(const QObject* object) {
  return Accessible(object)->text(QAccessible::Name);
}

QString Description(const QObject* object) {
  return Accessible(object)->text(QAccessible::Description);
}

// The control that assistive technology hears `caption` label, if any.
const QObject* LabelledBy(const QLabel* caption) {
  const auto relations = Accessible(caption)->relations(QAccessible::Labelled);
  return relations.isEmpty() ? nullptr : relations.front().first->object();
}

}  // namespace

class AccessibilityTest : public QObject {
  Q_OBJECT

 private slots:
  void everyControlIsNamedInTheInterfacesLanguage_data();
  void everyControlIsNamedInTheInterfacesLanguage();
  void switchingTheLanguageRenamesTheControls();
  void resultLinesKeepTheirWholeText();
};

void AccessibilityTest::everyControlIsNamedInTheInterfacesLanguage_data() {
  QTest::addColumn<QString>("lang");
  QTest::addColumn<QStringList>("names");  // Dirs, HTMLs, ext, SizesL, help, url, Text2, ex
  QTest::addColumn<QString>("dirsHelp");
  QTest::newRow("Russian") << "Russian" << QStringList{"Выберите каталог",
                                                       "Кликните по файлу",
                                                       "Расширение",
                                                       "Размер документа",
                                                       "Помощь",
                                                       "Сайт программы",
                                                       "Адрес электронной почты",
                                                       "Esc закрывает окно"}
                           << "Откройте каталог двойным щелчком.";
  QTest::newRow("English") << "English" << QStringList{"Choose directory",
                                                       "Click on file",
                                                       "Extension",
                                                       "Sizes",
                                                       "Help",
                                                       "Web site",
                                                       "E-mail address",
                                                       "Esc closes the window"}
                           << "Open a directory with a double click.";
}

void AccessibilityTest::everyControlIsNamedInTheInterfacesLanguage() {
  QFETCH(QString, lang);
  QFETCH(QStringList, names);
  QFETCH(QString, dirsHelp);
  TestSite site;
  site.WriteSettings(lang.toStdString() + "\r\nhtml\r\nC:\\web\r\nC:\\\r\n");
  const auto window = site.OpenWindow();
  const ui::Pagetally::Controls c = window->controls();

  const QList<const QObject*> named = {c.Dirs, c.HTMLs, c.ext,   c.SizesL,
                                       c.help, c.url,   c.Text2, c.ex};
  for (int i = 0; i < named.size(); ++i) QCOMPARE(Name(named[i]), names[i]);
  // On Linux Qt names a drop-down list by its value, and its caption comes through the link.
  QCOMPARE(Name(c.Drive), QString("c:"));
  // A list or box with a caption is linked to it, as screen readers announce it.
  const QList<std::pair<const QObject*, const QLabel*>> captioned = {
      {c.Drive, c.DriveCap}, {c.Dirs, c.DirCap},  {c.HTMLs, c.docs},
      {c.ext, c.ExtCap},     {c.SizesL, c.sizes}, {c.help, c.itshelp}};
  for (const auto& [control, caption] : captioned) QCOMPARE(LabelledBy(caption), control);
  for (int i = 0; i < 5; ++i) QVERIFY(captioned[i + 1].second->text().startsWith(names[i]));
  QCOMPARE(Description(c.Dirs), dirsHelp);
  // The drive list says which folder each drive stands for.
  QVERIFY2(Description(c.Drive).startsWith("c: = /"), qPrintable(Description(c.Drive)));
  for (const QObject* control : std::initializer_list<const QObject*>{c.HTMLs, c.ext, c.SizesL}) {
    QVERIFY(!Description(control).isEmpty());
  }

  // Walking the tree as a screen reader does: the seventeen controls, each with a name, and
  // nothing unnamed beside them (the focus frames are no controls).
  QAccessibleInterface* tree = Accessible(window.get());
  QCOMPARE(tree->childCount(), 17);
  for (int i = 0; i < tree->childCount(); ++i) {
    QVERIFY2(!tree->child(i)->text(QAccessible::Name).isEmpty(),
             qPrintable(tree->child(i)->object()->objectName()));
  }
  // No developer's words are left anywhere.
  for (int i = 0; i < tree->childCount(); ++i) {
    const QString description = tree->child(i)->text(QAccessible::Description);
    for (const char* word : {"sink", "focus", "heading of", "list box"}) {
      QVERIFY2(!description.contains(word), qPrintable(description));
    }
  }
}

void AccessibilityTest::switchingTheLanguageRenamesTheControls() {
  TestSite site;
  site.WriteSettings("Russian\r\nhtml\r\nC:\\web\r\nC:\\\r\n");
  const auto window = site.OpenWindow();
  QTest::mouseClick(User(window->controls().interface), Qt::LeftButton);
  QCOMPARE(Name(window->controls().SizesL), QString("Sizes"));
  QCOMPARE(Name(window->controls().ex), QString("Esc closes the window"));
  QCOMPARE(Name(window->controls().interface), QString("Перейти на русский"));
  QTest::mouseClick(User(window->controls().interface), Qt::LeftButton);
  QCOMPARE(Name(window->controls().SizesL), QString("Размер документа"));
  QCOMPARE(Name(window->controls().interface), QString("Switch to English"));
}

void AccessibilityTest::resultLinesKeepTheirWholeText() {
  TestSite site;
  site.c.WriteFile("web/long.html",
                   "<img src=\"img/a_very_long_name_of_a_picture_missing_from_the_site.gif\">");
  site.WriteSettings("English\r\nhtml\r\nC:\\web\r\nC:\\\r\n");
  const auto window = site.OpenWindow();
  ClickFile(*window, "long.html");
  const std::string line = "img/a_very_long_name_of_a_picture_missing_from_the_site.gif - absent";
  QCOMPARE(Lines(*window)[1], line);
  QAccessibleInterface* list = Accessible(window->controls().SizesL);
  QVERIFY(list->tableInterface() != nullptr);
  QAccessibleInterface* cell = list->tableInterface()->cellAt(1, 0);
  QVERIFY(cell != nullptr);
  QCOMPARE(cell->text(QAccessible::Name), QString::fromStdString(line));
}

}  // namespace pagetally::uitest

QTEST_MAIN(pagetally::uitest::AccessibilityTest)
#include "AccessibilityTest.moc"
