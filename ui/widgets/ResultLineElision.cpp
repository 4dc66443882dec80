// SPDX-License-Identifier: MIT
#include "ui/widgets/ResultLineElision.h"

#include <QFontMetrics>
#include <QStringView>
#include <algorithm>

namespace pagetally::widgets {
namespace {

struct Ending {
  qsizetype start;         // where the part that stays whole begins
  Qt::TextElideMode mode;  // how the part before it is shortened
};

// The last size separator (" : ") or absent mark (" - "), which no size or mark contains:
// the name before it loses its middle, so that both its folder and its file name show.
// Else the last colon, for a summary line, whose label loses its end. Else the whole line.
Ending EndingOf(const QString& line) {
  const qsizetype separator =
      std::max(line.lastIndexOf(QStringView(u" : ")), line.lastIndexOf(QStringView(u" - ")));
  if (separator >= 0) return {separator, Qt::ElideMiddle};
  const qsizetype colon = line.lastIndexOf(u':');
  if (colon >= 0) return {colon, Qt::ElideRight};
  return {line.size(), Qt::ElideMiddle};
}

}  // namespace

QString ElideResultLine(const QString& line, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(line) <= width) return line;
  const Ending ending = EndingOf(line);
  const QString kept = line.mid(ending.start);
  const QString name = line.left(ending.start);
  const int room = width - metrics.horizontalAdvance(kept);
  const QString shortened = metrics.elidedText(name, ending.mode, room);
  // Without room for at least a letter and the ellipsis, the ending gives way too.
  if (name.isEmpty() || shortened.size() < 2) {
    return metrics.elidedText(line, Qt::ElideMiddle, width);
  }
  return shortened + kept;
}

}  // namespace pagetally::widgets
