// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace pagetally::report {

// Entries and names are bytes as the documents and the disk hold them, mostly UTF-8 but
// not always (pages written in an 8-bit code page). These helpers show them in formats
// that must be valid text.

// Whether `bytes` is well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF).
bool IsUtf8(std::string_view bytes);

// `bytes` with each byte that is not part of a well-formed UTF-8 sequence replaced by
// U+FFFD. Equal to `bytes` when IsUtf8(bytes).
std::string Utf8OrReplacement(std::string_view bytes);

// `bytes` with each byte that is not part of a well-formed UTF-8 sequence, and each C0
// control and DEL, written as "\xHH": for people, who should see that the bytes are odd.
std::string VisibleText(std::string_view bytes);

// Two lower-case hex digits per byte.
std::string HexBytes(std::string_view bytes);

}  // namespace pagetally::report
