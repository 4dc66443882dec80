// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace pagetally::report {

// What kind of file an entry is, in the types that web page budgets count.
enum class ResourceType { Document, Stylesheet, Script, Image, Font, Media, Other };

inline constexpr std::array<ResourceType, 7> kResourceTypes{
    ResourceType::Document, ResourceType::Stylesheet, ResourceType::Script, ResourceType::Image,
    ResourceType::Font,     ResourceType::Media,      ResourceType::Other};

// "document", "stylesheet", "script", "image", "font", "media" or "other": the same in
// every language.
std::string_view ResourceTypeKey(ResourceType type);

// How many of a file's first bytes TypeOfResource looks at.
inline constexpr std::size_t kTypeSignatureBytes = 32;

// The type of a file, from the first of these that tells: the rule that found its entry
// (refs/ReferenceRules.h; empty or "classic" tells nothing, nor do rules that find many
// kinds, such as "link href" or "css url()"), its first bytes (may be fewer than
// kTypeSignatureBytes, or none when unread), then the extension of `name` (a path or
// reference; a query or fragment after it is ignored).
ResourceType TypeOfResource(std::string_view rule, std::string_view firstBytes,
                            std::string_view name);

}  // namespace pagetally::report
