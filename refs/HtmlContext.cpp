// SPDX-License-Identifier: MIT
#include "refs/HtmlContext.h"

#include <algorithm>
#include <iterator>

namespace pagetally::refs {
namespace {

bool OneOf(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// HTML start tags that end foreign content wherever they stand.
bool BreaksOut(std::string_view name) {
  return OneOf(
      name, {"b",      "big",  "blockquote", "body",  "br",   "center", "code",    "dd",   "div",
             "dl",     "dt",   "em",         "embed", "h1",   "h2",     "h3",      "h4",   "h5",
             "h6",     "head", "hr",         "i",     "img",  "li",     "listing", "menu", "meta",
             "nobr",   "ol",   "p",          "pre",   "ruby", "s",      "small",   "span", "strong",
             "strike", "sub",  "sup",        "table", "tt",   "u",      "ul",      "var"});
}

}  // namespace

HtmlTextMode HtmlContext::TextModeOf(std::string_view name) {
  if (name == "title" || name == "textarea") return HtmlTextMode::Rcdata;
  // <noscript> as a browser that runs scripts reads it: its text is no markup.
  if (OneOf(name, {"style", "xmp", "iframe", "noembed", "noframes", "noscript"})) {
    return HtmlTextMode::Rawtext;
  }
  if (name == "script") return HtmlTextMode::ScriptData;
  if (name == "plaintext") return HtmlTextMode::Plaintext;
  return HtmlTextMode::Data;
}

void HtmlContext::LeaveForeignContent() {
  while (!open_.empty() && !open_.back().integration) open_.pop_back();
  if (open_.empty()) deeper_ = 0;
}

HtmlNamespace HtmlContext::StartTag(std::string_view name, bool selfClosing, bool htmlFont,
                                    bool htmlAnnotation) {
  if (InForeignContent()) {
    if (!svgDocument_ && (BreaksOut(name) || (name == "font" && htmlFont))) {
      LeaveForeignContent();
    } else {
      const bool math = open_.back().math;
      const HtmlNamespace space =
          math && name != "svg" ? HtmlNamespace::MathMl : HtmlNamespace::Svg;
      if (selfClosing) return space;
      const bool integration = math ? OneOf(name, {"mi", "mo", "mn", "ms", "mtext"}) ||
                                          (name == "annotation-xml" && htmlAnnotation)
                                    : OneOf(name, {"foreignobject", "desc", "title"});
      if (open_.size() < kDeepest) {
        open_.push_back({std::string(name), integration, math && name != "svg"});
      } else {
        ++deeper_;
      }
      return space;
    }
  }
  if (name == "svg" || name == "math") {
    if (!selfClosing) {
      if (open_.size() < kDeepest) {
        open_.push_back({std::string(name), false, name == "math"});
      } else {
        ++deeper_;
      }
    }
    return name == "math" ? HtmlNamespace::MathMl : HtmlNamespace::Svg;
  }
  if (name == "template") ++templateDepth_;
  return HtmlNamespace::Html;
}

void HtmlContext::EndTag(std::string_view name) {
  if (InForeignContent()) {
    if (!svgDocument_ && (name == "br" || name == "p")) return LeaveForeignContent();
    if (deeper_ > 0) {
      --deeper_;
      return;
    }
    // The innermost open foreign element of that name, and all inside it, close; a
    // document's root stays, so that nothing after it is read as HTML.
    for (auto it = open_.rbegin(); it != open_.rend() && !it->integration; ++it) {
      if (it->name == name) {
        auto from = std::next(it).base();
        if (svgDocument_ && from == open_.begin()) ++from;
        open_.erase(from, open_.end());
        return;
      }
    }
    return;
  }
  if (!open_.empty() && open_.back().name == name) {
    open_.pop_back();  // an integration point's end
    return;
  }
  if (name == "template" && templateDepth_ > 0) --templateDepth_;
}

}  // namespace pagetally::refs
