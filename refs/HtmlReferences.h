// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pagetally::refs {

// What a reference is to the page that holds it.
enum class ReferenceUse {
  Load,  // a file that the browser loads into the page: weight
  Link,  // the target of <a href> or <area href>: checked by the audit, never weighed
  Base,  // <base href>: what the references after it are relative to
};

// A reference that a document or stylesheet holds, with the rule that found it.
struct RuleReference {
  std::string address;     // as written, character references or escapes resolved
  std::string_view rule;   // one of ReferenceRules.h
  std::size_t offset = 0;  // where it stands in the file: its value, string or token
  ReferenceUse use = ReferenceUse::Load;
};
using RuleReferenceSink = std::function<void(RuleReference)>;

// Calls `found` with the references of an HTML page in document order, each as soon as
// its tag or text ends: what a browser loads (img, picture and source, video, audio,
// track, link rel= that loads, script src and the imports of module scripts, iframe,
// frame, embed, object, input type=image, the legacy background=, stylesheets in <style>
// and style=; in <svg>, image, use, feImage and script href= or xlink:href=, and the CSS
// of its <style> elements), the links of <a> and <area>, and the first <base href>. Comments, bogus
// comments, the text of scripts and the contents of <template> name nothing. Bytes that
// are not UTF-8 keep their values, so names of 8-bit pages come back as they stand.
void HtmlReferences(std::string_view html, const RuleReferenceSink& found);

// The references of an SVG file that a browser loads as a document (<iframe>, <object>,
// <embed>, <use>): the same readers, but the whole file is SVG content. One that <img> or
// CSS loads is a picture, which loads nothing, and is not read at all.
void SvgDocumentReferences(std::string_view svg, const RuleReferenceSink& found);

// The references of a stylesheet: its url() and @import addresses and image-set() strings.
void StylesheetReferences(std::string_view css, const RuleReferenceSink& found);

// The candidates' addresses of a srcset= value, in order, as pieces of it.
std::vector<std::string_view> SrcsetAddresses(std::string_view srcset);

}  // namespace pagetally::refs
