// SPDX-License-Identifier: MIT
// The interface language: the saved language's texts, the switch by any mouse button on
// the language button, and nothing for the keyboard or an unknown language.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>

#include "tests/ui/TestSite.h"
#include "tests/ui/widgets/MouseGestures.h"
#include "ui/AddressValues.h"

namespace pagetally::uitest {
namespace {

// The window's eleven texts, in the order the text table gives them.
QStringList Texts(const ui::Pagetally& window) {
  // The lists below are compared with this one position by position, and a different length fails
  // as well, so a text added here needs an entry at the same place in each of them.
  return {window.controls().sizes->text(),
          window.controls().docs->text(),
          window.controls().interface->text(),
          window.controls().Leave->text(),
          window.controls().url->text(),
          window.controls().help->toPlainText(),
          window.controls().itshelp->text(),
          window.controls().DirCap->text(),
          window.controls().DriveCap->text(),
          window.controls().ExtCap->text(),
          window.windowTitle()};
}

// The button's own text is in the other language, since it names what a click leads to. The help
// text is one entry made of adjacent literals: a comma between its pieces would split it and shift
// everything after it.
const QStringList kRussian = {
    "Размер документа:",
    "Кликните по файлу:",
    "Switch to English",
    "Выход",
    PAGETALLY_HOME_URL,
    "Программа предназначена для получения подробной информации по размерности HTML - "
    "документа. Это необходимо когда разные документы используют разные файлы и довольно трудно "
    "определить объём каждого документа. Выберите диск. Выберите каталог, дважды кликнув по "
    "нему. Выберите файл, кликнув по нему. Всё. Программа распространяется как БЕСПЛАТНАЯ. Если "
    "заметите какие - либо неточности в работе программы - пишите на E - mail. Также приглашаю "
    "Вас на мой сайт с другими программами. Буду рад если Вы дополните его Вашей собственной "
    "программой.",
    "Помощь:",
    "Выберите каталог:",
    "Выберите диск:",
    "Расширение:",
    "Pagetally - размер документа"};

// The address differs too, so a switch has to change the url box along with the captions. The
// wording is compared letter for letter and has to match the window's text exactly, odd grammar
// included.
const QStringList kEnglish = {
    "Sizes:",
    "Click on file:",
    "Перейти на русский",
    "Exit",
    PAGETALLY_ENGLISH_URL,
    "Program intended for calculating size of HTML - document. It necessary when You have many "
    "HTML - files each of which use different files. Select the drive. Select the folder by "
    "double mouse clicking. Click on file - to obtain information about one. That's all. "
    "Program distributed as FREEWARE. If You'll encountered any problems in using program - "
    "don't hesitate to write me. Also visit my site where You'll find plenty of programs on any "
    "case and where You may promote Your own program.",
    "Help:",
    "Choose directory:",
    "Choose drive:",
    "Extension:",
    "Pagetally - document size"};

// What the window shows when the saved language is neither of the two known ones. The title equals
// the English one, so the title alone cannot tell this state from English; the captions can.
const QStringList kDesignTime = {"Sizes",
                                 "Select and Click Twice",
                                 "Command1",
                                 "Command1",
                                 PAGETALLY_HOME_URL,
                                 "Text1",
                                 "Label1",
                                 "Label1",
                                 "Label1",
                                 "Label1",
                                 "Pagetally - document size"};

}  // namespace

// Qt Test runs each private slot as a test of its own. Each builds its own TestSite and writes the
// settings before opening the window, because the window takes its language from them; no state
// passes from one test to the next.
class LanguageTest : public QObject {
  Q_OBJECT

 private slots:
  void anyMouseButtonSwitchesAndSwitchesBack();
  void releaseAwayFromTheButtonSwitches();
  void resultListMenuFollowsTheLanguage();
  void keyboardActivationDoesNothing();
  void otherLanguageTextsChangeNothing_data();
  void otherLanguageTextsChangeNothing();
  void switchingLeavesTheResultListAlone();
};

void LanguageTest::anyMouseButtonSwitchesAndSwitchesBack() {
  TestSite site;
  site.WriteSettings("Russian\r\nhtml\r\nC:\\web\r\nC:\\\r\n");
  const auto window = site.OpenWindow();
  QCOMPARE(Texts(*window), kRussian);

  // A plain Qt button reacts to the left button alone, so the right and middle clicks are the ones
  // that would fail first if the window relied on the ordinary clicked signal.
  QTest::mouseClick(User(window->controls().interface), Qt::RightButton);
  QCOMPARE(window->fields().lang, std::string("English"));
  QCOMPARE(Texts(*window), kEnglish);
  // A click on the button would normally leave the focus there; the window hands it on to ex.
  QCOMPARE(QApplication::focusWidget(), window->controls().ex);

  QTest::mouseClick(User(window->controls().interface), Qt::MiddleButton);
  QCOMPARE(window->fields().lang, std::string("Russian"));
  QCOMPARE(Texts(*window), kRussian);

  // The third switch leaves the window in English although the file was written with Russian. The
  // saved file therefore has to differ from the starting one, which shows that it was really
  // rewritten.
  QTest::mouseClick(User(window->controls().interface), Qt::LeftButton);
  QCOMPARE(Texts(*window), kEnglish);
  QCOMPARE(QApplication::focusWidget(), window->controls().ex);
  // Escape goes to ex, which holds the focus after a switch. The settings are read after this key,
  // and just their first line may have changed.
  QTest::keyClick(User(window->controls().ex), Qt::Key_Escape);
  QCOMPARE(site.SettingsFile(), std::string("English\r\nhtml\r\nC:\\web\r\nC:\\\r\n"));
}

// The result list's context menu speaks the interface language too.
void LanguageTest::resultListMenuFollowsTheLanguage() {
  TestSite site;
  site.WriteSettings("Russian\r\nhtml\r\nC:\\web\r\nC:\\\r\n");
  const auto window = site.OpenWindow();
  QWidget* list = User(window->controls().SizesL)->viewport();
  // Before any document has been weighed, each of the three entries comes back with a leading "-".
  // After the scan further down, the two entries about the whole report have lost it, while "Copy
  // line" still has it.
  QCOMPARE(widgetstest::UseContextMenu(list, {5, 5}, {}),
           (QStringList{"-Копировать строку", "-Копировать отчёт", "-Сохранить как картинку…"}));
  // The language is switched before the scan and the same viewport is used again, so the menu has
  // to take its texts at the time it opens, not when the window was created.
  QTest::mouseClick(User(window->controls().interface), Qt::LeftButton);
  ClickFile(*window, "index.html");
  QCOMPARE(widgetstest::UseContextMenu(list, {5, 5}, {}),
           (QStringList{"-Copy line", "Copy report", "Save as a picture…"}));
}

// The button holds the mouse from the press, so the release over the result list is its own.
void LanguageTest::releaseAwayFromTheButtonSwitches() {
  TestSite site;
  site.WriteSettings("Russian\r\nhtml\r\nC:\\web\r\nC:\\\r\n");
  const auto window = site.OpenWindow();
  widgets::CommandButton* button = User(window->controls().interface);
  // mouseRelease takes a point in the button's own coordinates, so the list's point goes through
  // global ones. With the list at (208, 32) and the button at (408, 296), point (20, 20) of the
  // list becomes (-180, -244), well outside the button.
  const QPoint overTheList =
      button->mapFromGlobal(window->controls().SizesL->mapToGlobal(QPoint(20, 20)));
  QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 8));
  QTest::mouseRelease(button, Qt::LeftButton, {}, overTheList);
  QCOMPARE(window->fields().lang, std::string("English"));
  QCOMPARE(Texts(*window), kEnglish);
  QCOMPARE(QApplication::focusWidget(), window->controls().ex);
}

void LanguageTest::keyboardActivationDoesNothing() {
  TestSite site;
  site.WriteSettings("English\r\nhtml\r\nC:\\web\r\nC:\\\r\n");
  const auto window = site.OpenWindow();
  // The focus is set by hand because the window otherwise gives it to ex. That it is still here at
  // the end shows that no switch ran, since a switch would have moved it.
  User(window->controls().interface)->setFocus();
  QTest::keyClick(User(window->controls().interface), Qt::Key_Space);
  QTest::keyClick(User(window->controls().interface), Qt::Key_Return);
  QCOMPARE(window->fields().lang, std::string("English"));
  QCOMPARE(Texts(*window), kEnglish);
  QCOMPARE(QApplication::focusWidget(), window->controls().interface);
}

// The language is compared exactly: another case or one extra blank already makes it unknown. The
// empty row writes a file that begins with a line break, so the remaining three lines keep their
// places.
void LanguageTest::otherLanguageTextsChangeNothing_data() {
  QTest::addColumn<QByteArray>("lang");
  QTest::newRow("lower case") << QByteArray("russian");
  QTest::newRow("trailing blank") << QByteArray("Russian ");
  QTest::newRow("empty") << QByteArray("");
}

void LanguageTest::otherLanguageTextsChangeNothing() {
  QFETCH(QByteArray, lang);
  TestSite site;
  site.WriteSettings(lang.toStdString() + "\r\nhtml\r\nC:\\web\r\nC:\\\r\n");
  const auto window = site.OpenWindow();
  QCOMPARE(Texts(*window), kDesignTime);
  // The click is still taken, as the focus moving to ex shows, but it has no language to switch
  // from, so both the field and the texts stay.
  QTest::mouseClick(User(window->controls().interface), Qt::LeftButton);
  QCOMPARE(window->fields().lang, lang.toStdString());
  QCOMPARE(Texts(*window), kDesignTime);
  QCOMPARE(QApplication::focusWidget(), window->controls().ex);
  QTest::keyClick(User(window->controls().ex), Qt::Key_Escape);
  // The unknown text is written back as it was read, trailing blank included, and is not replaced
  // by a default language.
  QCOMPARE(site.SettingsFile(), lang.toStdString() + "\r\nhtml\r\nC:\\web\r\nC:\\\r\n");
}

void LanguageTest::switchingLeavesTheResultListAlone() {
  TestSite site;
  site.WriteSettings("English\r\nhtml\r\nC:\\web\r\nC:\\\r\n");
  const auto window = site.OpenWindow();
  ClickFile(*window, "index.html");
  // Copied before the switch. If the switch ran the scan again or translated the rows, the lines
  // would come back in Russian and differ from this copy.
  const std::vector<std::string> english = Lines(*window);
  QTest::mouseClick(User(window->controls().interface), Qt::LeftButton);
  QCOMPARE(Lines(*window), english);
  QCOMPARE(Files(*window), (std::vector<std::string>{"a..html", "index.html"}));
  // A new scan does use the new language. The last line is its total, the 600 bytes of index.html
  // and the 300 of its picture, so back() finds it whatever stands above.
  ClickFile(*window, "index.html");
  QCOMPARE(Lines(*window).back(), std::string("Общий размер:  900 байт"));
}

}  // namespace pagetally::uitest

QTEST_MAIN(pagetally::uitest::LanguageTest)
#include "LanguageTest.moc"
