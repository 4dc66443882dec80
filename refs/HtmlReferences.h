// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pagetally::refs {

// A reference that a document or stylesheet holds, with the rule that found it.
struct RuleReference {
  std::string address;     // as written, entities or escapes resolved
  std::string_view rule;   // one of ReferenceRules.h
  std::size_t offset = 0;  // where it stands in the file: its value, string or token
};

// The references of today's forms in an HTML document, in document order: href= of
// <link> elements that load something (stylesheets, icons, preloads, manifests), every
// candidate of srcset= on <img> and <source>, src= of <source> and <script>, poster=,
// url() and @import of <style> blocks and url() of style= attributes, and the plain
// relative imports of inline scripts. Never <a href>, nothing in comments. Addresses are
// as written; LocalAddress tells the local ones. Bytes that are not UTF-8 keep their
// values, so names of 8-bit pages come back as they stand in the file.
std::vector<RuleReference> HtmlReferences(std::string_view html);

// The references of a stylesheet: its url() and @import addresses and image-set() strings.
std::vector<RuleReference> StylesheetReferences(std::string_view css);

// The candidates' addresses of a srcset= value, in order.
std::vector<std::string> SrcsetAddresses(std::string_view srcset);

}  // namespace pagetally::refs
