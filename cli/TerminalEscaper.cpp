// SPDX-License-Identifier: MIT
#include "cli/TerminalEscaper.h"

namespace pagetally::cli {
namespace {

constexpr unsigned char kC1Lead = 0xC2;  // U+0080..U+009F are C2 80..C2 9F in UTF-8

// The byte becomes two lower-case hex digits after the prefix: ESC, 0x1B, with \x gives \x1b.
void AppendEscape(const char* prefix, unsigned char byte, std::string& out) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out += prefix;
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0x0F];
}

// The continuation bytes that a UTF-8 lead byte announces, 0 for any other byte.
int ContinuationsAfter(unsigned char byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return 1;
  if (byte >= 0xE0 && byte <= 0xEF) return 2;
  if (byte >= 0xF0 && byte <= 0xF4) return 3;
  return 0;
}

}  // namespace

void TerminalEscaper::Put(unsigned char byte, std::string& out) {
  // A held CR is settled first: before a line feed both pass as a line end, before any other byte
  // it is escaped and that byte goes on through the rest of the method.
  if (heldCr_) {
    heldCr_ = false;
    if (byte == '\n') {
      out += "\r\n";
      return;
    }
    AppendEscape("\\x", '\r', out);
  }
  if (byte == '\r') {
    if (heldLead_) out += static_cast<char>(kC1Lead);
    heldLead_ = false;
    continuations_ = 0;
    heldCr_ = true;
    return;
  }
  const bool continuation = byte >= 0x80 && byte <= 0xBF;
  if (heldLead_) {
    heldLead_ = false;
    if (byte >= 0x80 && byte <= 0x9F) {
      AppendEscape("\\u00", byte, out);
      continuations_ = 0;
      return;
    }
    out += static_cast<char>(kC1Lead);
  }
  // Has to come before the C1 test: in E2 80 94 the bytes 80 and 94 are part of a character and
  // pass, while alone they would be escaped.
  if (continuation && continuations_ > 0) {
    --continuations_;
    out += static_cast<char>(byte);
    return;
  }
  continuations_ = 0;
  if (byte == kC1Lead) {
    heldLead_ = true;
    continuations_ = 1;
    return;
  }
  if ((byte < 0x20 && byte != '\n') || byte == 0x7F || (byte >= 0x80 && byte <= 0x9F)) {
    AppendEscape("\\x", byte, out);
    return;
  }
  continuations_ = ContinuationsAfter(byte);
  out += static_cast<char>(byte);
}

void TerminalEscaper::Finish(std::string& out) {
  // At most one of the two is held, as a CR releases a held lead in Put.
  if (heldLead_) out += static_cast<char>(kC1Lead);
  if (heldCr_) AppendEscape("\\x", '\r', out);
  heldLead_ = false;
  heldCr_ = false;
  continuations_ = 0;
}

std::string EscapedForTerminal(std::string_view text) {
  TerminalEscaper escaper;
  std::string out;
  for (const char c : text) escaper.Put(static_cast<unsigned char>(c), out);
  escaper.Finish(out);
  return out;
}

}  // namespace pagetally::cli
