// SPDX-License-Identifier: MIT
#include "report/HtmlText.h"

#include "report/ByteText.h"

namespace pagetally::report {
namespace {

// Makes text from documents and disks fit for HTML, shortens it to a number of characters, and
// groups the digits of figures. Text passes through VisibleText first, which leaves well-formed
// UTF-8, and through AppendEscaped last. HtmlTextCut shortens between the two steps, so that a cut
// can split neither a character nor a reference such as "&amp;".
void AppendEscaped(std::string_view text, std::string& out) {
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
}

// UTF-8 continuation bytes have the form 10xxxxxx: of the three bytes of "…", E2 80 A6, the first
// starts the character and the other two continue it.
bool Continues(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::string HtmlText(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  AppendEscaped(VisibleText(bytes), out);
  return out;
}

std::string HtmlTextCut(std::string_view bytes, std::size_t points) {
  if (points == 0) return {};
  const std::string visible = VisibleText(bytes);
  // Visible text is well-formed UTF-8, so a character starts at each byte that does not
  // continue one.
  std::size_t at = 0;
  std::size_t counted = 0;
  while (at < visible.size() && counted < points) {
    ++at;
    while (at < visible.size() && Continues(visible[at])) ++at;
    ++counted;
  }
  std::string out;
  // The whole text was counted within the limit, so nothing is left out and no ellipsis is due.
  if (at == visible.size()) {
    AppendEscaped(visible, out);
    return out;
  }
  // Room for the ellipsis: one character less of the text.
  std::size_t cut = at;
  // Steps back over one whole character, so that the ellipsis counts within `points`: "abcd" cut
  // to 3 has `at` 3 and `cut` 2, and gives "ab…".
  do {
    --cut;
  } while (cut > 0 && Continues(visible[cut]));
  AppendEscaped(std::string_view(visible).substr(0, cut), out);
  out += "…";
  return out;
}

std::string GroupedDigits(std::uint64_t n) {
  const std::string digits = std::to_string(n);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A separator goes where a multiple of three digits remains: in 1234567 before index 1 (six
    // left) and index 4 (three left). The test on i keeps one from leading a figure such as 123.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += "\u202f";
    out += digits[i];
  }
  return out;
}

}  // namespace pagetally::report
