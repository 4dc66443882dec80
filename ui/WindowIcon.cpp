// SPDX-License-Identifier: MIT
#include "ui/WindowIcon.h"

// The resources live in a static library, whose unreferenced initialiser the linker
// would drop; this reference keeps it. Q_INIT_RESOURCE cannot stand in a namespace.
static void InitIconResources() {
  Q_INIT_RESOURCE(icons);
}

namespace pagetally::ui {

QIcon WindowIcon() {
  InitIconResources();
  QIcon icon;
  icon.addFile(QStringLiteral(":/icons/diskette-16.png"), QSize(16, 16));
  icon.addFile(QStringLiteral(":/icons/diskette-32.png"), QSize(32, 32));
  icon.addFile(QStringLiteral(":/icons/diskette.svg"));
  return icon;
}

}  // namespace pagetally::ui
