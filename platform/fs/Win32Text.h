// SPDX-License-Identifier: MIT
#pragma once

// The program's names are UTF-8 bytes; the Windows API takes UTF-16. Text that is not
// valid UTF-8 names no file there: Windows has no name made of such bytes.

#include <optional>
#include <string>
#include <string_view>

namespace pagetally::fs {

// `text` in UTF-16, none when it is not valid UTF-8 or holds a NUL.
std::optional<std::wstring> WideFromUtf8(std::string_view text);

// `text` in UTF-8; an unpaired surrogate, which no UTF-8 can hold, becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view text);

// The character of UTF-8 `text` that starts at `i`, and `i` moved past it; -1 and `i`
// moved one byte on where no well-formed character starts.
char32_t NextUtf8(std::string_view text, std::size_t& i);
inline constexpr char32_t kIllFormed = static_cast<char32_t>(-1);

// `c` appended to `out` in UTF-8.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace pagetally::fs
