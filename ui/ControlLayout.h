// SPDX-License-Identifier: MIT
#pragma once

// The window's seventeen controls: name, place and size in twips, design-time text
// and text properties, in one table. The window creates every control from it and nothing
// moves or resizes a control afterwards.

#include <Qt>
#include <array>

namespace pagetally::ui {

// Client area and the outer size that centring assumes, in twips.
inline constexpr int kClientWidthTwips = 9090;
inline constexpr int kClientHeightTwips = 6360;
inline constexpr float kOuterWidthTwips = 9210.0f;
inline constexpr float kOuterHeightTwips = 6765.0f;

enum class ControlId {
  DriveCap,
  Drive,
  DirCap,
  Dirs,
  docs,
  HTMLs,
  ExtCap,
  ext,
  sizes,
  SizesL,
  url,
  itshelp,
  help,
  interface,
  Leave,
  Text2,
  ex,
};
inline constexpr int kControlCount = 17;

struct ControlDesign {
  ControlId id;
  const char* name;
  int left, top, width, height;  // twips, client-area coordinates
  const char* text;              // design-time text; null for a control that shows none
  Qt::Alignment alignment;
  bool locked;     // read-only, but the text can still be selected and scrolled
  bool multiLine;  // several lines, word wrap and a vertical scroll bar
};

// The rows in the order of ControlId.
const std::array<ControlDesign, kControlCount>& ControlTable();
const ControlDesign& Design(ControlId id);

// The order in which Tab moves the focus.
inline constexpr std::array kTabOrder = {
    ControlId::SizesL, ControlId::url,       ControlId::Text2, ControlId::HTMLs,
    ControlId::ext,    ControlId::interface, ControlId::help,  ControlId::ex,
    ControlId::Dirs,   ControlId::Leave,     ControlId::Drive,
};

}  // namespace pagetally::ui
