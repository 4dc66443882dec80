// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pagetally::refs {

// Decodes the character reference that starts at text[at] (an "&") inside an attribute
// value, or in text when `inAttribute` is false, as the HTML tokenizer does there: the
// longest named reference of the standard's table, or a numeric one ("&#38;", "&#x26;"),
// its ";" optional. In an attribute, a named reference without its ";" that an "=" or a
// letter or digit follows stays as written, as browsers keep such text in addresses
// ("?a=1&copy=2"). Appends the text to `out` (UTF-8) and returns how many bytes of `text`
// it used; an "&" that starts no reference is appended as it stands.
std::size_t DecodeCharacterReference(std::string_view text, std::size_t at, std::string& out,
                                     bool inAttribute = true);

}  // namespace pagetally::refs
