// SPDX-License-Identifier: MIT
#include "platform/fs/Win32Text.h"

#include "platform/fs/Win32Api.h"

namespace pagetally::fs {

std::optional<std::wstring> WideFromUtf8(std::string_view text) {
  // MultiByteToWideChar fails when given a length of 0, so empty text is answered here and not
  // mistaken for invalid text.
  if (text.empty()) return std::wstring();
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  const int size = static_cast<int>(text.size());
  // The first call only counts the UTF-16 units and fails on ill-formed bytes; the second fills a
  // string of exactly that size. As the length is passed explicitly, no terminating NUL is
  // counted.
  const int length =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (length <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length);
  return wide;
}

std::string Utf8FromWide(std::wstring_view text) {
  if (text.empty()) return std::string();
  const int size = static_cast<int>(text.size());
  // Counts first and converts second, as in WideFromUtf8, but a failure here gives an empty string
  // that can't be told from empty input.
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return std::string();
  std::string out(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), length, nullptr, nullptr);
  return out;
}

// `i` must be inside `text`, since the lead byte is read without a check. Each path moves `i` on
// by at least one byte, so loops over a string come to an end.
char32_t NextUtf8(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  std::size_t length = 0;
  char32_t c = 0;
  char32_t least = 0;
  // C0 and C1 could start only overlong forms, and F5 and above only code points past U+10FFFF.
  // They and stray continuation bytes leave `length` at 0.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, c = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, c = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, c = lead & 0x07, least = 0x10000;
  }
  if (length == 0 || i + length > text.size()) {
    ++i;
    return kIllFormed;
  }
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      // Only the lead byte is skipped, so the byte that broke the sequence is read afresh: E2 41
      // 42 gives kIllFormed, then "A" and "B".
      ++i;
      return kIllFormed;
    }
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  // Overlong forms, surrogates and code points past U+10FFFF are no characters.
  if (c < least || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
    ++i;
    return kIllFormed;
  }
  i += length;
  return c;
}

// Splits `c` into groups of six bits below the lead byte: U+00E9 becomes C3 A9. The range isn't
// checked, so `c` has to be a real character and not kIllFormed.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace pagetally::fs
