// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace pagetally::report {

// One RFC 4180 field: the bytes as they are, quoted where they hold a comma, a quote or a
// line end. A field that starts with "=", "+", "-", "@", a tab or a CR gains a leading "'"
// (OWASP's advice against formula injection), since a spreadsheet would run it as a
// formula: names come from pages that anyone may have written.
std::string CsvField(std::string_view bytes);
// CsvField(bytes) appended to `text`.
void AppendCsvField(std::string& text, std::string_view bytes);

// The fields joined by commas, then CR LF.
void WriteCsvRow(const std::vector<std::string>& fields, std::ostream& out);

}  // namespace pagetally::report
