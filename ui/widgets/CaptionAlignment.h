// SPDX-License-Identifier: MIT
#pragma once

class QLabel;
class QLineEdit;

namespace pagetally::widgets {

// Moves the text of `caption`, a top-aligned label beside `box`, down by what QLineEdit
// puts above its own text, so that both stand on one baseline. Both must use one font.
void AlignCaptionWithBoxText(QLabel& caption, const QLineEdit& box);

// Where QLineEdit draws the top of its text, in the box's pixels from its top edge.
int BoxTextTop(const QLineEdit& box);

}  // namespace pagetally::widgets
