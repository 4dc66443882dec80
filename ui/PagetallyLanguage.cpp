// SPDX-License-Identifier: MIT
// The interface language: the text set that lang selects, and the language button.

#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

#include "ui/InterfaceTexts.h"
#include "ui/Pagetally.h"
#include "ui/widgets/AddressBox.h"
#include "ui/widgets/CommandButton.h"
#include "ui/widgets/DirListBox.h"
#include "ui/widgets/DriveListBox.h"
#include "ui/widgets/FileListBox.h"
#include "ui/widgets/FocusSink.h"
#include "ui/widgets/ResultListBox.h"

namespace pagetally::ui {

// Puts the text set that lang selects into the captions, buttons, boxes and window title, and into
// the result list's copy and picture texts, then passes the same set to ApplyAccessibleTexts for
// assistive technology. Form_Activate runs this once the settings are loaded, and
// interface_MouseUp runs it again after switching lang. When no set exists for lang, the function
// returns before the first assignment, so the controls keep the texts they had.
void Pagetally::InitLang() {
  const InterfaceTexts* texts = InterfaceTextsFor(lang);
  if (texts == nullptr) return;
  sizes->setText(QString::fromUtf8(texts->sizes));
  docs->setText(QString::fromUtf8(texts->docs));
  interface->setText(QString::fromUtf8(texts->interface));
  Leave->setText(QString::fromUtf8(texts->Leave));
  url->SetAddress(QString::fromUtf8(texts->url));
  help->setPlainText(QString::fromUtf8(texts->help));
  itshelp->setText(QString::fromUtf8(texts->itshelp));
  DirCap->setText(QString::fromUtf8(texts->DirCap));
  DriveCap->setText(QString::fromUtf8(texts->DriveCap));
  ExtCap->setText(QString::fromUtf8(texts->ExtCap));
  setWindowTitle(QString::fromUtf8(texts->caption));
  SizesL->SetCopyTexts(QString::fromUtf8(texts->copyLine), QString::fromUtf8(texts->copyReport));
  SizesL->SetPictureText(QString::fromUtf8(texts->savePicture));
  ApplyAccessibleTexts(*texts);
}

namespace {

// A list or box is named by its caption, without the colon that ends it on screen.
QString CaptionName(const char* caption) {
  // Trimming before and after the colon test copes with blanks around the colon: "Folder : "
  // becomes "Folder :", then "Folder " and finally "Folder". At most one colon is taken off.
  QString name = QString::fromUtf8(caption).trimmed();
  if (name.endsWith(u':')) name.chop(1);
  return name.trimmed();
}

}  // namespace

void Pagetally::ApplyAccessibleTexts(const InterfaceTexts& texts) {
  Drive->setAccessibleName(CaptionName(texts.DriveCap));
  Dirs->setAccessibleName(CaptionName(texts.DirCap));
  Dirs->setAccessibleDescription(QString::fromUtf8(texts.DirsHelp));
  HTMLs->setAccessibleName(CaptionName(texts.docs));
  HTMLs->setAccessibleDescription(QString::fromUtf8(texts.HTMLsHelp));
  ext->setAccessibleName(CaptionName(texts.ExtCap));
  ext->setAccessibleDescription(QString::fromUtf8(texts.extHelp));
  SizesL->setAccessibleName(CaptionName(texts.sizes));
  SizesL->setAccessibleDescription(QString::fromUtf8(texts.SizesLHelp));
  help->setAccessibleName(CaptionName(texts.itshelp));
  // These three have no caption label, so their names come from strings of their own, used
  // unchanged.
  url->setAccessibleName(QString::fromUtf8(texts.urlName));
  Text2->setAccessibleName(QString::fromUtf8(texts.Text2Name));
  ex->setAccessibleName(QString::fromUtf8(texts.exName));
}

// Any mouse button switches; the button's keyboard activation raises no MouseUp.
void Pagetally::interface_MouseUp(Qt::MouseButton) {
  // Any other value of lang is left as it is, and InitLang runs all the same.
  if (lang == "Russian") {
    lang = "English";
  } else if (lang == "English") {
    lang = "Russian";
  }
  InitLang();
  ex->setFocus();
}

}  // namespace pagetally::ui
