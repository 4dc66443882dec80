// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace pagetally::transfer {

// How many leading bytes AlreadyCompressedFormat looks at.
inline constexpr std::size_t kSignatureBytes = 12;

// The name of the compressed format whose signature `head` (the first bytes of a file, at
// most kSignatureBytes of them) starts with: "JPEG", "PNG", "GIF", "WebP", "WOFF2", "ZIP",
// "MP3", "MP4", ... Empty when the bytes show no such format. A server sends these files
// as they are, since compressing them again gains next to nothing.
std::string_view AlreadyCompressedFormat(std::string_view head);

}  // namespace pagetally::transfer
