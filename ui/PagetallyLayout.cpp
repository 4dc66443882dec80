// SPDX-License-Identifier: MIT
// The window itself and its controls, made from the layout table, and the wiring of the
// controls' events to the window's procedures.

#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

#include "ui/InterfaceTexts.h"
#include "ui/Pagetally.h"
#include "ui/WindowIcon.h"
#include "ui/widgets/AddressBox.h"
#include "ui/widgets/CaptionAlignment.h"
#include "ui/widgets/CommandButton.h"
#include "ui/widgets/ControlFrame.h"
#include "ui/widgets/DirListBox.h"
#include "ui/widgets/DriveListBox.h"
#include "ui/widgets/FileListBox.h"
#include "ui/widgets/FocusSink.h"
#include "ui/widgets/ResultListBox.h"
#include "ui/widgets/Twips.h"

namespace pagetally::ui {
namespace {

// Builds the window from the layout table and wires it up. CreateControls makes each control and
// sends it through Place, which sets its name and geometry and then calls the ApplyDesignTime
// overload that fits its type; this empty one takes controls that have no closer match.
// LinkCaptions, SetTabOrder and ConnectEvents work on the pointers that CreateControls stored, so
// it has to run before them.
void ApplyDesignTime(QWidget*, const ControlDesign&) {}

void ApplyDesignTime(QLabel* label, const ControlDesign& design) {
  label->setText(QString::fromUtf8(design.text));
  label->setAlignment(design.alignment);
}

// The cursor moves last because setText leaves it at the end of the text, and the box scrolls to
// keep the cursor in view.
void ApplyDesignTime(QLineEdit* box, const ControlDesign& design) {
  box->setText(QString::fromUtf8(design.text));
  box->setAlignment(design.alignment);
  box->setReadOnly(design.locked);
  // An address wider than its box shows its beginning, not its end.
  box->setCursorPosition(0);
}

void ApplyDesignTime(QTextEdit* box, const ControlDesign& design) {
  box->setAcceptRichText(false);
  box->setLineWrapMode(QTextEdit::WidgetWidth);
  // A scroll bar that is always there keeps the wrapping width the same for short and long texts.
  box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The alignment belongs to the document, so every text put in later keeps it.
  QTextOption option = box->document()->defaultTextOption();
  option.setAlignment(design.alignment);
  option.setWrapMode(QTextOption::WordWrap);
  box->document()->setDefaultTextOption(option);
  box->setPlainText(QString::fromUtf8(design.text));
  box->setReadOnly(design.locked);
  if (design.locked) {
    // Has to follow setReadOnly, which resets the interaction flags; keyboard selection is added
    // so that the locked text can be selected without a mouse.
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  }
}

void ApplyDesignTime(widgets::AddressBox* box, const ControlDesign& design) {
  box->setAlignment(design.alignment);
  box->SetAddress(QString::fromUtf8(design.text));
}

void ApplyDesignTime(QPushButton* button, const ControlDesign& design) {
  button->setText(QString::fromUtf8(design.text));
}

}  // namespace

// Belongs before the window is shown, because setWindowFlags hides a visible window.
// CustomizeWindowHint drops the default title bar hints, leaving those listed.
void Pagetally::SetUpWindow() {
  setObjectName("Pagetally");
  setWindowTitle(QStringLiteral("Pagetally - document size"));
  setWindowIcon(WindowIcon());
  // Minimise and close only: the controls have fixed places, so the size is fixed too.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(widgets::TwipsToPixels(kClientWidthTwips),
               widgets::TwipsToPixels(kClientHeightTwips));
}

template <class Control>
Control* Pagetally::Place(Control* control, ControlId id) {
  const ControlDesign& design = Design(id);
  control->setObjectName(QString::fromUtf8(design.name));
  control->setGeometry(
      widgets::TwipsToPixels(design.left, design.top, design.width, design.height));
  // The overload is picked from the static type Control, so passing a plain QWidget pointer would
  // apply no text or alignment.
  ApplyDesignTime(control, design);
  return control;
}

// Each control has the window as its parent, which deletes it, so the members do not own what they
// point to. ApplyAccessibleTexts comes last because it uses several of these pointers.
void Pagetally::CreateControls() {
  DriveCap = Place(new QLabel(this), ControlId::DriveCap);
  Drive = Place(new widgets::DriveListBox(fs_, this), ControlId::Drive);
  DirCap = Place(new QLabel(this), ControlId::DirCap);
  Dirs = Place(new widgets::DirListBox(fs_, this), ControlId::Dirs);
  docs = Place(new QLabel(this), ControlId::docs);
  HTMLs = Place(new widgets::FileListBox(fs_, this), ControlId::HTMLs);
  ExtCap = Place(new QLabel(this), ControlId::ExtCap);
  ext = Place(new QLineEdit(this), ControlId::ext);
  sizes = Place(new QLabel(this), ControlId::sizes);
  SizesL = Place(new widgets::ResultListBox(this), ControlId::SizesL);
  url = Place(new widgets::AddressBox(this), ControlId::url);
  itshelp = Place(new QLabel(this), ControlId::itshelp);
  help = Place(new QTextEdit(this), ControlId::help);
  interface = Place(new widgets::CommandButton(this), ControlId::interface);
  Leave = Place(new widgets::CommandButton(this), ControlId::Leave);
  Text2 = Place(new widgets::AddressBox(this), ControlId::Text2);
  ex = Place(new widgets::FocusSink(this), ControlId::ex);
  // Until a language is applied, assistive technology hears the design-time language.
  ApplyAccessibleTexts(*InterfaceTextsFor("English"));
}

void Pagetally::LinkCaptions() {
  DriveCap->setBuddy(Drive);
  DirCap->setBuddy(Dirs);
  docs->setBuddy(HTMLs);
  ExtCap->setBuddy(ext);
  sizes->setBuddy(SizesL);
  itshelp->setBuddy(help);
  widgets::AlignCaptionWithBoxText(*ExtCap, *ext);
  // The focus sink stays invisible: it must look like the window wherever it is.
  for (QWidget* control : std::initializer_list<QWidget*>{Drive, Dirs, HTMLs, ext, SizesL, url,
                                                          help, interface, Leave, Text2}) {
    new widgets::ControlFrame(control);
  }
  // A file dropped on a box opens the file, as anywhere else on the window.
  ext->setAcceptDrops(false);
  // With drops turned off here, a drag over the box goes on to the window, whose dragEnterEvent
  // accepts it if it carries exactly one local file.
  help->setAcceptDrops(false);
  setAcceptDrops(true);
}

void Pagetally::SetTabOrder() {
  // Indexed by the numeric value of ControlId, so the entries must stand in the order of that
  // enumeration; a control out of place would give its tab position to another. The tab order
  // itself comes from kTabOrder.
  QWidget* const controls[kControlCount] = {DriveCap, Drive,     DirCap, Dirs,   docs, HTMLs,
                                            ExtCap,   ext,       sizes,  SizesL, url,  itshelp,
                                            help,     interface, Leave,  Text2,  ex};
  QWidget* previous = nullptr;
  for (ControlId id : kTabOrder) {
    QWidget* control = controls[static_cast<int>(id)];
    // Links neighbours in pairs: for A, B, C the calls are (A, B) and (B, C), and the first
    // control only becomes previous.
    if (previous != nullptr) setTabOrder(previous, control);
    previous = control;
  }
}

// The Dirs connection must deliver directly, as the default does within one thread: Drive_Change
// reads navigationFailed_ straight after Dirs->SetPath and relies on Dirs_Change having run by
// then. Queued delivery would let a failed directory change pass as a success.
void Pagetally::ConnectEvents() {
  connect(Leave, &widgets::CommandButton::Click, this, &Pagetally::Leave_Click);
  connect(ex, &widgets::FocusSink::KeyPress, this, &Pagetally::ex_KeyPress);
  connect(Drive, &widgets::DriveListBox::Change, this, &Pagetally::Drive_Change);
  connect(Dirs, &widgets::DirListBox::Change, this, &Pagetally::Dirs_Change);
  connect(HTMLs, &widgets::FileListBox::Click, this, &Pagetally::HTMLs_Click);
  connect(SizesL, &widgets::ResultListBox::PictureAsked, this, &Pagetally::SavePicture);
  connect(interface, &widgets::CommandButton::MouseUp, this, &Pagetally::interface_MouseUp);
}

}  // namespace pagetally::ui
