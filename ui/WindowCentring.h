// SPDX-License-Identifier: MIT
#pragma once

// Where start-up puts the window: centred on the screen for an assumed outer size of
// 9210 x 6765 twips, in 32-bit floating point, so half a twip is kept.

namespace pagetally::ui {

struct TwipsPlace {
  float left = 0.0f;
  float top = 0.0f;
};

TwipsPlace CentredPlace(float screenWidthTwips, float screenHeightTwips);

// A position in twips as the nearest logical pixel, halves away from zero.
int PixelsFromTwips(float twips);

}  // namespace pagetally::ui
