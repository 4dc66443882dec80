// SPDX-License-Identifier: MIT
#pragma once

#include <QListWidget>
#include <QString>
#include <string>

#include "scan/ResultList.h"

class QMenu;

namespace pagetally::widgets {

// The result list: the size report's lines in the order they were added, one selectable
// at a time. SetTopIndex scrolls line by line, as far as the last line standing at the
// bottom of the view; set before the list has its size, it is applied once it has.
//
// Rows are kRowHeight pixels high whatever the font, so the list's 5130 twips show 26
// whole rows, and there is no horizontal scroll bar: a line wider than the list is shown
// with its middle elided, so that its size or its absent mark stays in view, and has the
// whole line as its tool tip. Ctrl+C copies the selected line; the context menu copies
// the selected line or the whole report, one line per text line, and asks for the report
// to be saved as a picture (PictureAsked), which the window does.
class ResultListBox : public QListWidget, public scan::ResultList {
  Q_OBJECT

 public:
  static constexpr int kRowHeight = 13;

  explicit ResultListBox(QWidget* parent = nullptr);

  void Clear() override;
  void AddItem(std::string line) override;
  // The name in the line is shown decoded in the code page it was written in.
  void AddLegacyItem(std::string line, std::string_view codePage) override;
  int ListCount() const override { return count(); }
  void SetTopIndex(int index) override;
  // The line at the top of the view; until the list has been laid out, the line asked for.
  int TopIndex() const;

  // The texts of the context menu's two commands, in the interface language.
  void SetCopyTexts(const QString& copyLine, const QString& copyReport);
  // The text of the context menu's command that saves the report as a picture.
  void SetPictureText(const QString& savePicture);
  // The selected line, or empty when none is selected.
  QString SelectedLine() const;
  // Every line, each followed by a line feed.
  QString ReportText() const;

 signals:
  // The context menu's "Save as a picture" was chosen, with lines in the list.
  void PictureAsked();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  bool CanScroll() const;
  void ApplyTopIndex();
  void CopySelectedLine() const;

  int wantedTop_ = 0;
  bool topPending_ = false;
  QString copyLineText_ = QStringLiteral("Copy line");
  QString copyReportText_ = QStringLiteral("Copy report");
  QString pictureText_ = QStringLiteral("Save as a picture…");
};

}  // namespace pagetally::widgets
