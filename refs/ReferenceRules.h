// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace pagetally::refs {

// The names of the rules that find references, as the report shows them beside each
// entry. They are the same in every interface language, like the tokens they stand for.
namespace rule {
inline constexpr std::string_view kDocument = "document";  // entry 1, the chosen document
inline constexpr std::string_view kClassic = "classic";    // src=, SRC=, background=, ...
inline constexpr std::string_view kLinkHref = "link href";
inline constexpr std::string_view kSrcset = "srcset";
inline constexpr std::string_view kSourceSrc = "source src";
inline constexpr std::string_view kSourceSrcset = "source srcset";
inline constexpr std::string_view kPoster = "poster";
inline constexpr std::string_view kScriptSrc = "script src";
inline constexpr std::string_view kScriptImport = "script import";
inline constexpr std::string_view kStyleBlock = "<style>";
inline constexpr std::string_view kStyleAttribute = "style=";
inline constexpr std::string_view kCssUrl = "css url()";
inline constexpr std::string_view kCssImport = "css @import";
inline constexpr std::string_view kCssImageSet = "css image-set()";
}  // namespace rule

}  // namespace pagetally::refs
