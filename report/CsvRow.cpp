// SPDX-License-Identifier: MIT
#include "report/CsvRow.h"

namespace pagetally::report {
namespace {

// A signed whole or decimal number ("-50", "+4", "+12.5%"): a spreadsheet reads it as the
// number it is, never as a formula, so it needs no guard.
bool IsSignedNumber(std::string_view bytes) {
  // The shortest number is a sign and one digit, so a lone "-" is none and gets the guard.
  if (bytes.size() < 2 || (bytes.front() != '+' && bytes.front() != '-')) return false;
  std::size_t at = 1;
  // Moves past a run of digits and tells whether there was one; "+.5" and "+5." both fail for want
  // of digits.
  const auto digits = [&] {
    const std::size_t from = at;
    while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9') ++at;
    return at > from;
  };
  if (!digits()) return false;
  if (at < bytes.size() && bytes[at] == '.') {
    ++at;
    if (!digits()) return false;
  }
  if (at < bytes.size() && bytes[at] == '%') ++at;
  // The whole field must be used up: "-1+2" stops at the second sign, so it is guarded as a
  // formula.
  return at == bytes.size();
}

}  // namespace

std::string CsvField(std::string_view bytes) {
  std::string field;
  AppendCsvField(field, bytes);
  return field;
}

void AppendCsvField(std::string& text, std::string_view bytes) {
  const bool formula = !bytes.empty() &&
                       std::string_view("=+-@\t\r").find(bytes.front()) != std::string_view::npos &&
                       !IsSignedNumber(bytes);
  if (bytes.find_first_of(",\"\r\n") == std::string_view::npos) {
    if (formula) text += '\'';
    text += bytes;
    return;
  }
  text += '"';
  // The guard goes inside the quotes, since a reader strips those and must then meet it first:
  // =A1,B1 becomes "'=A1,B1".
  if (formula) text += '\'';
  for (const char c : bytes) {
    if (c == '"') text += '"';
    text += c;
  }
  text += '"';
}

void WriteCsvRow(const std::vector<std::string>& fields, std::ostream& out) {
  for (std::size_t i = 0; i < fields.size(); ++i) out << (i ? "," : "") << CsvField(fields[i]);
  out << "\r\n";
}

}  // namespace pagetally::report
