// SPDX-License-Identifier: MIT
#pragma once

// The Windows attribute bits that Samba and Wine keep for a file in the
// "user.DOSATTRIB" extended attribute. Both of Samba's forms begin with the attribute
// word as ASCII text "0x<hex>": the old form is just that text, the newer one a binary
// blob whose first bytes are the same text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pagetally::fs {

inline constexpr std::uint32_t kDosHidden = 0x2;
inline constexpr std::uint32_t kDosSystem = 0x4;

// The attribute word at the start of an attribute value, or nothing when the value does
// not begin with "0x" and at least one hex digit.
std::optional<std::uint32_t> ParseDosAttributes(std::string_view value);

// Whether the file at `hostPath` (symbolic links followed) is marked hidden or system.
// A file without the attribute, or whose attribute cannot be read, is not.
bool IsHiddenOrSystem(const std::string& hostPath);

}  // namespace pagetally::fs
