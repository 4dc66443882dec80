// SPDX-License-Identifier: MIT
#include "ui/widgets/CaptionAlignment.h"

#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace pagetally::widgets {

// Finds the top of a line edit's text from the style's own contents rectangle, then pads the
// caption's top margin by the difference. Both widgets need the same parent, since their y
// positions are compared directly.
int BoxTextTop(const QLineEdit& box) {
  // The option QLineEdit paints with; its text sits centred in the contents' height.
  QStyleOptionFrame option;
  option.initFrom(&box);
  option.rect = box.rect();
  option.lineWidth =
      box.hasFrame() ? box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box) : 0;
  option.midLineWidth = 0;
  option.state |= QStyle::State_Sunken;
  if (box.isReadOnly()) option.state |= QStyle::State_ReadOnly;
  const QRect contents = box.style()
                             ->subElementRect(QStyle::SE_LineEditContents, &option, &box)
                             .marginsRemoved(box.textMargins());
  // The added 1 rounds an odd gap up: contents at 2, 20 high, with a 15 pixel font give 2 + 6 / 2
  // = 5.
  return contents.y() + (contents.height() - box.fontMetrics().height() + 1) / 2;
}

void AlignCaptionWithBoxText(QLabel& caption, const QLineEdit& box) {
  const int shift = box.y() + BoxTextTop(box) - caption.y();
  // A margin can only push the text down, so a caption already lower than the box's text gets
  // none.
  caption.setContentsMargins(0, shift > 0 ? shift : 0, 0, 0);
}

}  // namespace pagetally::widgets
