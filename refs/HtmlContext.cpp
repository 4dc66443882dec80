// SPDX-License-Identifier: MIT
#include "refs/HtmlContext.h"

#include <algorithm>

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

// Names not listed here, and foreign elements, whose caller never asks, read as Data: an SVG
// <title> does not switch the tokenizer to Rcdata.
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

// Each entry copies the nearest integration point's index from the entry under it, so EndTag reads
// it without a walk: for svg, foreignobject, svg the indexes are npos, 1, 1.
void HtmlContext::Push(std::string_view name, bool integration, bool math) {
  const std::size_t at = open_.size();
  const std::size_t below = open_.empty() ? std::string_view::npos : open_.back().integrationBelow;
  open_.push_back({std::string(name), integration, math, integration ? at : below});
  openAt_[open_.back().name].push_back(at);
}

void HtmlContext::PopTo(std::size_t size) {
  while (open_.size() > size) {
    // The popped element is the last place listed under its name, since both grow in the same
    // order. Emptied lists are erased, so EndTag may take back() of any list it finds.
    const auto places = openAt_.find(open_.back().name);
    places->second.pop_back();
    if (places->second.empty()) openAt_.erase(places);
    open_.pop_back();
  }
}

// Closes down to the innermost integration point, which stays open, or closes everything where
// there is none; either way the next tag is read as HTML.
void HtmlContext::LeaveForeignContent() {
  std::size_t size = open_.size();
  while (size > 0 && !open_[size - 1].integration) --size;
  PopTo(size);
  if (open_.empty()) deeper_ = 0;
}

HtmlNamespace HtmlContext::StartTag(std::string_view name, bool selfClosing, bool htmlFont,
                                    bool htmlAnnotation) {
  if (InForeignContent()) {
    // A tag that breaks out falls through to the HTML handling below, so <div> inside <svg>
    // returns Html.
    if (!svgDocument_ && (BreaksOut(name) || (name == "font" && htmlFont))) {
      LeaveForeignContent();
    } else {
      const bool math = open_.back().math;
      const HtmlNamespace space =
          math && name != "svg" ? HtmlNamespace::MathMl : HtmlNamespace::Svg;
      // A self-closed foreign element such as <path/> opens nothing, as no end tag will come for
      // it.
      if (selfClosing) return space;
      const bool integration = math ? OneOf(name, {"mi", "mo", "mn", "ms", "mtext"}) ||
                                          (name == "annotation-xml" && htmlAnnotation)
                                    : OneOf(name, {"foreignobject", "desc", "title"});
      if (open_.size() < kDeepest) {
        Push(name, integration, math && name != "svg");
      } else {
        ++deeper_;
      }
      return space;
    }
  }
  if (name == "svg" || name == "math") {
    if (!selfClosing) {
      if (open_.size() < kDeepest) {
        Push(name, false, name == "math");
      } else {
        ++deeper_;
      }
    }
    return name == "math" ? HtmlNamespace::MathMl : HtmlNamespace::Svg;
  }
  // Only a <template> in HTML counts; a foreign one has returned above.
  if (name == "template") ++templateDepth_;
  return HtmlNamespace::Html;
}

void HtmlContext::EndTag(std::string_view name) {
  if (InForeignContent()) {
    if (!svgDocument_ && (name == "br" || name == "p")) return LeaveForeignContent();
    // Elements past kDeepest have no stored name, so any end tag closes one of them.
    if (deeper_ > 0) {
      --deeper_;
      return;
    }
    // The innermost open foreign element of that name above the innermost integration
    // point, and all inside it, close; a document's root stays, so that nothing after it
    // is read as HTML.
    const auto places = openAt_.find(name);
    if (places == openAt_.end()) return;
    const std::size_t at = places->second.back();
    const std::size_t integration = open_.back().integrationBelow;
    // An end tag cannot reach through an integration point: with svg, foreignobject, svg open,
    // </foreignobject> finds index 1, not above 1, and is ignored.
    if (integration != std::string_view::npos && at <= integration) return;
    PopTo(svgDocument_ && at == 0 ? 1 : at);
    return;
  }
  // Here the innermost open element, if any, is an integration point; other HTML end tags leave it
  // open.
  if (!open_.empty() && open_.back().name == name) {
    PopTo(open_.size() - 1);  // an integration point's end
    return;
  }
  // A stray </template> must not take the unsigned depth below zero, which would put the rest of
  // the page inside a template.
  if (name == "template" && templateDepth_ > 0) --templateDepth_;
}

}  // namespace pagetally::refs
