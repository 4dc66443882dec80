#pragma once

#include <QPoint>
#include <QTest>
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

}  // namespace pagetally::widgetstest
