#pragma once

#include <QListWidget>
#include <string>

#include "scan/ResultList.h"

namespace pagetally::widgets {

// The result list: the size report's lines in the order they were added, one selectable
// at a time. SetTopIndex scrolls line by line, as far as the last line standing at the
// bottom of the view; set before the list has its size, it is applied once it has.
class ResultListBox : public QListWidget, public scan::ResultList {
  Q_OBJECT

 public:
  explicit ResultListBox(QWidget* parent = nullptr);

  void Clear() override;
  void AddItem(std::string line) override;
  // The name in the line is shown decoded in the code page it was written in.
  void AddLegacyItem(std::string line, std::string_view codePage) override;
  int ListCount() const override { return count(); }
  void SetTopIndex(int index) override;
  // The line at the top of the view; until the list has been laid out, the line asked for.
  int TopIndex() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  bool CanScroll() const;
  void ApplyTopIndex();

  int wantedTop_ = 0;
  bool topPending_ = false;
};

}  // namespace pagetally::widgets
