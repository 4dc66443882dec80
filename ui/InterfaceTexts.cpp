// SPDX-License-Identifier: MIT
#include "ui/InterfaceTexts.h"

#include "ui/Addresses.h"

namespace pagetally::ui {
namespace {

// Keeps one complete set of texts per language and hands out the set whose name is asked for. Each
// set is built when first selected and lives until exit, so a pointer to it stays valid, need not
// be released and is the same at every call. The texts fill InterfaceTexts by position alone: a
// field added or moved there needs the same change in both tables, or texts land in the wrong
// fields with no compile error.
const InterfaceTexts& Russian() {
  static const InterfaceTexts texts{
      "Размер документа:",
      "Кликните по файлу:",
      "Switch to English",
      "Выход",
      HomeUrl(),
      "Программа предназначена для получения подробной информации по размерности HTML - "
      "документа. Это необходимо когда разные документы используют разные файлы и довольно "
      "трудно определить объём каждого документа. Выберите диск. Выберите каталог, дважды "
      "кликнув по нему. Выберите файл, кликнув по нему. Всё. Программа распространяется как "
      "БЕСПЛАТНАЯ. Если заметите какие - либо неточности в работе программы - пишите на E - "
      "mail. Также приглашаю Вас на мой сайт с другими программами. Буду рад если Вы дополните "
      "его Вашей собственной программой.",
      "Помощь:",
      "Выберите каталог:",
      "Выберите диск:",
      "Расширение:",
      "Pagetally - размер документа",
      "Копировать строку",
      "Копировать отчёт",
      "Сохранить как картинку…",
      "Сайт программы",
      "Адрес электронной почты",
      "Esc закрывает окно",
      "Откройте каталог двойным щелчком.",
      "Щёлкните по документу, чтобы узнать его размер со всеми его файлами.",
      "По строке на файл, затем итоги. Ctrl+C копирует выбранную строку.",
      "Расширение документов, без точки. Действует со следующей смены каталога.",
  };
  return texts;
}

const InterfaceTexts& English() {
  // Adjacent literals join into one text, so only the commas separate fields: the six pieces from
  // "Program intended" on make up help, and the last two make up extHelp. A lost comma would merge
  // two fields, shift the rest and leave extHelp null.
  static const InterfaceTexts texts{
      "Sizes:",
      "Click on file:",
      "Перейти на русский",
      "Exit",
      EnglishUrl(),
      "Program intended for calculating size of HTML - document. It necessary when You have "
      "many HTML - files each of which use different files. Select the drive. Select the folder "
      "by double mouse clicking. Click on file - to obtain information about one. That's all. "
      "Program distributed as FREEWARE. If You'll encountered any problems in using program - "
      "don't hesitate to write me. Also visit my site where You'll find plenty of programs on "
      "any case and where You may promote Your own program.",
      "Help:",
      "Choose directory:",
      "Choose drive:",
      "Extension:",
      "Pagetally - document size",
      "Copy line",
      "Copy report",
      "Save as a picture…",
      "Web site",
      "E-mail address",
      "Esc closes the window",
      "Open a directory with a double click.",
      "Click a document to weigh it with every file it pulls in.",
      "One line per file, then the totals. Ctrl+C copies the selected line.",
      "The extension of the documents, without the dot. It takes effect when the directory "
      "list next changes.",
  };
  return texts;
}

}  // namespace

const InterfaceTexts* InterfaceTextsFor(std::string_view lang) {
  // Compared byte for byte, so "english" matches neither name and ends at null, which the caller
  // must check before reading a field.
  if (lang == "Russian") return &Russian();
  if (lang == "English") return &English();
  return nullptr;
}

}  // namespace pagetally::ui
