// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QFontMetrics;

namespace pagetally::widgets {

// A report line shortened to `width` pixels for the result list. A size line keeps its
// separator and size (" :  300 bytes"), an absent line its mark (" - absent"), a summary
// line its colon and figure: only the name before them loses its middle, in either
// language. A line that fits is returned whole; one whose ending alone does not fit loses
// its middle as a whole.
QString ElideResultLine(const QString& line, const QFontMetrics& metrics, int width);

}  // namespace pagetally::widgets
