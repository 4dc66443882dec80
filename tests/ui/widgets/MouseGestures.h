// SPDX-License-Identifier: MIT
#pragma once

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPoint>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace pagetally::widgetstest {

// What a real double click delivers: press, release, press, double click, release.
// QTest::mouseDClick alone sends only the fourth of them.
inline void DoubleClick(QWidget* viewport, QPoint position) {
  QTest::mousePress(viewport, Qt::LeftButton, {}, position);
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, position);
  QTest::mousePress(viewport, Qt::LeftButton, {}, position);
  QTest::mouseDClick(viewport, Qt::LeftButton, {}, position);
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, position);
}

// Opens the context menu at `position` of `viewport`, triggers its command named `command`
// when that is enabled, and gives the texts of the menu's commands, a "-" in front of each
// disabled one.
inline QStringList UseContextMenu(QWidget* viewport, QPoint position, const QString& command) {
  QStringList seen;
  QTimer::singleShot(0, viewport, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    for (QAction* action : menu->actions()) {
      seen << (action->isEnabled() ? "" : "-") + action->text();
      if (action->text() == command && action->isEnabled()) action->trigger();
    }
    menu->close();
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, position, viewport->mapToGlobal(position));
  QCoreApplication::sendEvent(viewport, &event);
  return seen;
}

}  // namespace pagetally::widgetstest
