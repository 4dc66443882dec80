// SPDX-License-Identifier: MIT
#include "ui/WindowCentring.h"

#include <cmath>

#include "ui/ControlLayout.h"

namespace pagetally::ui {

// Halves the screen space left around the assumed window size, negative on a smaller screen, and
// turns twips into pixels at 15 each, so 22.5 twips give 2.
TwipsPlace CentredPlace(float screenWidthTwips, float screenHeightTwips) {
  return {(screenWidthTwips - kOuterWidthTwips) / 2.0f,
          (screenHeightTwips - kOuterHeightTwips) / 2.0f};
}

int PixelsFromTwips(float twips) {
  return static_cast<int>(std::lround(twips / 15.0f));
}

}  // namespace pagetally::ui
