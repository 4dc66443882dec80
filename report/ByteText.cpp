// SPDX-License-Identifier: MIT
#include "report/ByteText.h"

#include <cstddef>

namespace pagetally::report {
namespace {

// Walks a byte string one UTF-8 sequence at a time to test it or to turn it into valid text, and
// writes bytes as hex digits. The test and the two text forms share one classifier, which gives a
// sequence's length or 0. They step on by that length, or by a single byte where it is 0, so
// reading resumes at the very next byte. The plain hex form needs no classifier. Nothing is kept
// between calls.
constexpr char kHex[] = "0123456789abcdef";

// Length of the well-formed UTF-8 sequence at `at`, 0 when the byte there starts none.
std::size_t SequenceLength(std::string_view bytes, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;  // the range of the second byte, narrowed where a lead needs it
  unsigned char high = 0xBF;
  // C0 and C1 could only start overlong forms and 80 to BF only continue a sequence, so all of
  // them reach the 0 below.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  // Must come before the reads of the later bytes: E2 82 at the end of the input asks for three
  // bytes and gives 0 instead of reading past it.
  if (at + length > bytes.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  }
  return length;
}

void AppendHexEscape(unsigned char c, std::string& out) {
  out += "\\x";
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

}  // namespace

bool IsUtf8(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = SequenceLength(bytes, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string Utf8OrReplacement(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = SequenceLength(bytes, at);
    if (length == 0) {
      // U+FFFD in UTF-8, once per bad byte: a cut-off E2 82 becomes two of them, six bytes for
      // two, so the text can outgrow what was reserved.
      text += "\xEF\xBF\xBD";
      ++at;
    } else {
      text.append(bytes.substr(at, length));
      at += length;
    }
  }
  return text;
}

std::string VisibleText(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[at]);
    const std::size_t length = SequenceLength(bytes, at);
    // Controls are well-formed sequences of length 1, so they need their own test; a line feed
    // comes out as \x0a.
    if (length == 0 || c < 0x20 || c == 0x7F) {
      AppendHexEscape(c, text);
      ++at;
    } else {
      text.append(bytes.substr(at, length));
      at += length;
    }
  }
  return text;
}

std::string HexBytes(std::string_view bytes) {
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const char b : bytes) {
    const auto c = static_cast<unsigned char>(b);
    hex += kHex[c >> 4];
    hex += kHex[c & 15];
  }
  return hex;
}

}  // namespace pagetally::report
