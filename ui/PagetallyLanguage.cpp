// The interface language: the text set that lang selects, and the language button.

#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

#include "ui/InterfaceTexts.h"
#include "ui/Pagetally.h"
#include "ui/widgets/CommandButton.h"
#include "ui/widgets/FocusSink.h"
#include "ui/widgets/ResultListBox.h"

namespace pagetally::ui {

void Pagetally::InitLang() {
  const InterfaceTexts* texts = InterfaceTextsFor(lang);
  if (texts == nullptr) return;
  sizes->setText(QString::fromUtf8(texts->sizes));
  docs->setText(QString::fromUtf8(texts->docs));
  interface->setText(QString::fromUtf8(texts->interface));
  Leave->setText(QString::fromUtf8(texts->Leave));
  url->setText(QString::fromUtf8(texts->url));
  url->setCursorPosition(0);
  help->setPlainText(QString::fromUtf8(texts->help));
  itshelp->setText(QString::fromUtf8(texts->itshelp));
  DirCap->setText(QString::fromUtf8(texts->DirCap));
  DriveCap->setText(QString::fromUtf8(texts->DriveCap));
  ExtCap->setText(QString::fromUtf8(texts->ExtCap));
  setWindowTitle(QString::fromUtf8(texts->caption));
  SizesL->SetCopyTexts(QString::fromUtf8(texts->copyLine), QString::fromUtf8(texts->copyReport));
}

// Any mouse button switches; the button's keyboard activation raises no MouseUp.
void Pagetally::interface_MouseUp(Qt::MouseButton) {
  if (lang == "Russian") {
    lang = "English";
  } else if (lang == "English") {
    lang = "Russian";
  }
  InitLang();
  ex->setFocus();
}

}  // namespace pagetally::ui
