// SPDX-License-Identifier: MIT
#pragma once

// Legacy 8-bit code pages, for names that documents wrote in one while the files on disk
// carry UTF-8 names (a page in windows-1251 whose "src=" holds the bytes of "фото.jpg").

#include <string>
#include <string_view>

namespace pagetally::fs {

// The code page of one byte per character that the charset label `label` names
// ("windows-1251", "koi8-r", "cp866"), by a name that DecodeLegacyBytes takes; empty when
// it names none or a multi-byte one such as UTF-8. As in browsers, the labels of
// ISO-8859-1 and US-ASCII stand for windows-1252, their superset in every document.
std::string SingleByteCodePage(std::string_view label);

// `text` with each byte that is not part of valid UTF-8 read in `codePage` and written as
// UTF-8; valid UTF-8 and bytes that the code page does not define stay as they are. `text`
// itself for a code page that SingleByteCodePage would not give.
std::string DecodeLegacyBytes(std::string_view text, std::string_view codePage);

}  // namespace pagetally::fs
