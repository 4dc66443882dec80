// SPDX-License-Identifier: MIT
// The terminal escaping of pagetally-report's output, checked against properties of its
// own rather than a second copy of its rules:
//   - no C0 control but the line feed (and a carriage return right before one: a CR LF line
//     end), no DEL, and no C1 control in UTF-8 (C2 80..C2 9F)
//     reaches the terminal; a byte 80..9F passes only inside a UTF-8 sequence whose lead
//     byte announced it;
//   - text without any control passes unchanged;
//   - the result does not depend on how the text is cut into pieces.
//
// Input: a byte that chooses the piece size, then the text.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cli/TerminalEscaper.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "terminal text: %s\n", what);
  std::abort();
}

std::string Escaped(std::string_view text, std::size_t piece) {
  pagetally::cli::TerminalEscaper escaper;
  std::string out;
  for (std::size_t start = 0; start < text.size(); start += piece) {
    for (const char c : text.substr(start, piece)) escaper.Put(static_cast<unsigned char>(c), out);
  }
  escaper.Finish(out);
  return out;
}

bool IsControl(unsigned char byte) {
  return (byte < 0x20 && byte != '\n') || byte == 0x7F;
}

// The continuation bytes that a lead byte announces.
int Announced(unsigned char byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return 1;
  if (byte >= 0xE0 && byte <= 0xEF) return 2;
  if (byte >= 0xF0 && byte <= 0xF4) return 3;
  return 0;
}

void CheckSafe(std::string_view shown) {
  int pending = 0;
  unsigned char lead = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const auto byte = static_cast<unsigned char>(shown[i]);
    const bool lineEnd = byte == '\r' && i + 1 < shown.size() && shown[i + 1] == '\n';
    if (IsControl(byte) && !lineEnd) Fail("a control character reached the terminal");
    const bool continuation = byte >= 0x80 && byte <= 0xBF;
    if (continuation && pending > 0) {
      if (lead == 0xC2 && byte <= 0x9F) Fail("a C1 control in UTF-8 reached the terminal");
      --pending;
      lead = 0;
      continue;
    }
    pending = 0;
    if (byte >= 0x80 && byte <= 0x9F) Fail("a single-byte C1 control reached the terminal");
    pending = Announced(byte);
    lead = byte;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0] % 17;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string whole = Escaped(text, text.size() + 1);
  CheckSafe(whole);
  if (Escaped(text, piece) != whole) Fail("the result depends on the pieces");
  bool hasControl = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const bool lineEnd = byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
    if ((IsControl(byte) && !lineEnd) || (byte >= 0x80 && byte <= 0x9F)) hasControl = true;
  }
  if (!hasControl && whole != text) Fail("text without controls was changed");
  if (whole.size() < text.size()) Fail("bytes were lost");
  return 0;
}
