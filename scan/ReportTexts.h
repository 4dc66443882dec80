// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace pagetally::scan {

// The words of the size report in one language. A line is its pieces joined with nothing
// between them; a number text (see NumberText.h) brings its own leading blank.
struct ReportTexts {
  std::string_view sizeSeparator;  // entry, this, length, bytes
  std::string_view bytes;
  std::string_view absent;     // entry, this
  std::string_view processed;  // this, count of files found, files
  std::string_view absentCount;
  std::string_view total;
  std::string_view totalSize;  // this, total, bytes
  std::string_view files;
  std::string_view listFull;  // this, count of turned-away references, references
  std::string_view references;
  std::string_view moreThan;  // listFull, this, the counting limit, references
  std::string_view external;  // entry, this: an address off this disk
};

// The texts for `lang`, compared exactly: "Russian" or "English". Any other value has no
// texts (null), and the report then writes no line at all.
const ReportTexts* ReportTextsFor(std::string_view lang);

}  // namespace pagetally::scan
