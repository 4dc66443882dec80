// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pagetally::refs {

// The local path that an address of a page or stylesheet names, as the reference to add
// to the work list: surrounding blanks trimmed, the query ("?...") and fragment ("#...")
// dropped, since a static server answers them with the same file, and %XX escapes decoded.
// None for what names no local file: an empty address, a fragment alone, anything with a
// scheme ("https:", "data:", "mailto:", a drive letter alike) and "//host/..." addresses.
std::optional<std::string> LocalAddress(std::string_view address);

}  // namespace pagetally::refs
