// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "refs/HtmlTokenizer.h"

namespace pagetally::refs {

// The few facts of the HTML tree builder that references depend on, kept without a tree:
// whether a tag stands in HTML or in foreign content (<svg>, <math>, left again at their
// end tag or at an HTML tag that breaks out of them), whether it is inside a <template>,
// whose contents are no part of the page, and how the text after a start tag is read.
enum class HtmlNamespace { Html, Svg, MathMl };

class HtmlContext {
 public:
  HtmlContext() = default;
  // An SVG file read as a document: the whole file is SVG content, which no HTML tag
  // breaks out of (in XML a tag's name is its element's), HTML again only inside
  // <foreignObject>.
  struct SvgDocument {};
  explicit HtmlContext(SvgDocument) : svgDocument_(true) { Push("svg", false, false); }

  // The start tag `name` (lowered) has been read with its attributes. `htmlFont` tells
  // that a <font> carries color=, face= or size=, which make it HTML even in foreign
  // content. Returns the element's namespace.
  HtmlNamespace StartTag(std::string_view name, bool selfClosing, bool htmlFont,
                         bool htmlAnnotation);
  void EndTag(std::string_view name);

  // Whether the current node is a foreign element (where "<![CDATA[" opens a section).
  bool InForeignContent() const { return !open_.empty() && !open_.back().integration; }
  // How many foreign elements and their integration points are open: an element opened
  // at some depth has closed once the depth is below it again.
  std::size_t ForeignDepth() const { return open_.size() + deeper_; }
  bool InTemplate() const { return templateDepth_ > 0; }
  // How the text after the HTML start tag `name` is read.
  static HtmlTextMode TextModeOf(std::string_view name);

 private:
  struct Open {
    std::string name;
    bool integration = false;  // <foreignObject>, <mi>, ...: HTML again inside
    bool math = false;
    std::size_t integrationBelow;  // the innermost integration point at or below it, or npos
  };
  void LeaveForeignContent();
  void Push(std::string_view name, bool integration, bool math);
  void PopTo(std::size_t size);

  // The open foreign elements, innermost last, up to kDeepest; deeper ones are only
  // counted, so that a hostile nesting costs no memory.
  static constexpr std::size_t kDeepest = 256;
  std::vector<Open> open_;
  // Where each name is open in open_, innermost last: an end tag finds its element without
  // a walk down the open ones, which a page of end tags that close nothing would repeat.
  std::map<std::string, std::vector<std::size_t>, std::less<>> openAt_;
  std::size_t deeper_ = 0;
  std::size_t templateDepth_ = 0;
  bool svgDocument_ = false;
};

}  // namespace pagetally::refs
