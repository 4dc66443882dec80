// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>

namespace pagetally::ui {

// The window's icon, a grey diskette: the 16 and 32 pixel pictures and the drawing they
// were made from, compiled into the program.
QIcon WindowIcon();

}  // namespace pagetally::ui
