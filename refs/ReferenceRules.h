// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace pagetally::refs {

// The names of the rules that find references, as the report shows them beside each
// entry. They are the same in every interface language, like the tokens they stand for.
namespace rule {
inline constexpr std::string_view kDocument = "document";  // entry 1, the chosen document
inline constexpr std::string_view kClassic = "classic";    // src=, SRC=, background=, ...
inline constexpr std::string_view kImgSrc = "img src";
inline constexpr std::string_view kSrcset = "srcset";
inline constexpr std::string_view kSourceSrc = "source src";
inline constexpr std::string_view kSourceSrcset = "source srcset";
inline constexpr std::string_view kVideoSrc = "video src";
inline constexpr std::string_view kAudioSrc = "audio src";
inline constexpr std::string_view kTrackSrc = "track src";
inline constexpr std::string_view kPoster = "poster";
inline constexpr std::string_view kLinkHref = "link href";
inline constexpr std::string_view kScriptSrc = "script src";
inline constexpr std::string_view kScriptImport = "script import";
inline constexpr std::string_view kIframeSrc = "iframe src";
inline constexpr std::string_view kFrameSrc = "frame src";
inline constexpr std::string_view kEmbedSrc = "embed src";
inline constexpr std::string_view kObjectData = "object data";
inline constexpr std::string_view kInputSrc = "input src";
inline constexpr std::string_view kBackground = "background=";
inline constexpr std::string_view kSvgImageHref = "image href";  // SVG's, as <img> is HTML's
inline constexpr std::string_view kUseHref = "use href";
inline constexpr std::string_view kFeImageHref = "feImage href";
inline constexpr std::string_view kSvgScriptHref = "script href";
inline constexpr std::string_view kXmlStylesheet = "xml-stylesheet";  // <?xml-stylesheet href=?>
inline constexpr std::string_view kStyleBlock = "<style>";
inline constexpr std::string_view kStyleAttribute = "style=";
inline constexpr std::string_view kCssUrl = "css url()";
inline constexpr std::string_view kCssImport = "css @import";
inline constexpr std::string_view kCssImageSet = "css image-set()";
inline constexpr std::string_view kPhpInclude = "php include";
inline constexpr std::string_view kPhpIncludeOnce = "php include_once";
inline constexpr std::string_view kPhpRequire = "php require";
inline constexpr std::string_view kPhpRequireOnce = "php require_once";
// Links, which the audit checks and nothing weighs, and the page's base address.
inline constexpr std::string_view kAnchorHref = "a href";
inline constexpr std::string_view kAreaHref = "area href";
inline constexpr std::string_view kBaseHref = "base href";
}  // namespace rule

}  // namespace pagetally::refs
