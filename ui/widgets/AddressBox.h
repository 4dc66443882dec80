// SPDX-License-Identifier: MIT
#pragma once

#include <QLineEdit>

namespace pagetally::widgets {

// A read-only box that shows an address whole, centred, from its first letter: when the
// inherited font would make the address wider than the box, the box draws it in the same
// family at the largest pixel size that fits, so that neither its start nor its end is cut
// off and Tab, which selects it all, scrolls nothing.
class AddressBox : public QLineEdit {
  Q_OBJECT

 public:
  explicit AddressBox(QWidget* parent = nullptr);

  // Shows `address`, in the font that lets it fit.
  void SetAddress(const QString& address);
  // Whether `text` fits the box whole in the font `metrics` measures.
  bool Fits(const QString& text, const QFontMetrics& metrics) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FitFont();
};

}  // namespace pagetally::widgets
