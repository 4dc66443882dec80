// SPDX-License-Identifier: MIT
#pragma once

// Window geometry is kept in twips, as the layout table gives it. One twip is 1/15 of a
// logical pixel; Qt scales logical pixels on high-density screens by itself.

#include <QRect>

namespace pagetally::widgets {

inline constexpr int kTwipsPerPixel = 15;

// Rounds to the nearest pixel. A tie cannot occur, since 15 is odd.
constexpr int TwipsToPixels(int twips) {
  const int half = kTwipsPerPixel / 2;
  return twips >= 0 ? (twips + half) / kTwipsPerPixel : -((-twips + half) / kTwipsPerPixel);
}

// A control's place from its left, top, width and height in twips.
inline QRect TwipsToPixels(int left, int top, int width, int height) {
  return {TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height)};
}

}  // namespace pagetally::widgets
