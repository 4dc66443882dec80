// SPDX-License-Identifier: MIT
#include "refs/HtmlReferences.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <iterator>
#include <optional>
#include <utility>

#include "refs/AttributeValues.h"
#include "refs/CssReferences.h"
#include "refs/HtmlContext.h"
#include "refs/HtmlTokenizer.h"
#include "refs/ReferenceRules.h"
#include "refs/ScriptImports.h"
#include "refs/SrcsetCandidates.h"
#include "scan/ReferenceScanner.h"

namespace pagetally::refs {
namespace {

// The attributes that references and the tree's facts are read from.
enum Slot {
  kSrc,
  kSrcset,
  kHref,
  kRel,
  kPoster,
  kData,
  kType,
  kBackground,
  kStyle,
  kLanguage,
  kNoModule,
  kEncoding,
  kColor,
  kFace,
  kSize,
  kXlinkHref,
  kSlotCount
};
static_assert(kSlotCount <= 32);  // one bit each in PageReader::filled_
constexpr std::array<std::string_view, kSlotCount> kSlotNames = {
    "src",   "srcset",   "href",     "rel",      "poster", "data", "type", "background",
    "style", "language", "nomodule", "encoding", "color",  "face", "size", "xlink:href"};

int SlotOf(std::string_view name) {
  const auto* it = std::find(kSlotNames.begin(), kSlotNames.end(), name);
  return it == kSlotNames.end() ? -1 : static_cast<int>(it - kSlotNames.begin());
}

// The values of one tag's attributes together stay below this; a hostile tag holds more.
constexpr std::size_t kTagValueBytes = std::size_t{32} << 20;
// A value's buffer is kept for the next tag up to this size.
constexpr std::size_t kKeptValueBytes = 4096;

// The CSS of one SVG <style>, which is assembled from its pieces, is cut past this: no real
// stylesheet comes near it, and what stands before the cut is still read.
constexpr std::size_t kStyleTextBytes = std::size_t{8} << 20;
constexpr std::size_t kStyleGrownAtOnce = std::size_t{1} << 20;

// The pieces of an SVG <style> placed one by one; a hostile page may cut it into millions.
constexpr std::size_t kMostStylePieces = 4096;

class PageReader final : public HtmlTokenHandler {
 public:
  explicit PageReader(const RuleReferenceSink& found) : found_(found) {}
  PageReader(const RuleReferenceSink& found, HtmlContext::SvgDocument svg)
      : found_(found), context_(svg), svgDocument_(true) {}

  void OnStartTag(std::string_view name) override {
    name_ = name;
    elementSeen_ = true;
    // Only the slots that the last tag filled; most tags fill none.
    for (std::uint32_t left = filled_; left != 0; left &= left - 1) {
      Value& value = values_[static_cast<std::size_t>(std::countr_zero(left))];
      value.present = false;
      // Short values keep their buffers from tag to tag; a long one's goes with its tag.
      if (value.text.capacity() > kKeptValueBytes) std::string().swap(value.text);
    }
    filled_ = 0;
    tagBytes_ = 0;
  }
  bool WantsAttribute(std::string_view name) override {
    const int slot = SlotOf(name);
    return slot >= 0 && !values_[slot].present;  // the first of two that share a name
  }
  void OnAttribute(std::string_view name, std::string_view value, std::size_t offset,
                   bool exact) override {
    const int slot = SlotOf(name);
    if (slot < 0 || values_[slot].present) return;
    tagBytes_ += value.size();
    if (tagBytes_ > kTagValueBytes) return;
    Value& kept = values_[slot];
    kept.present = true;
    filled_ |= std::uint32_t{1} << slot;
    kept.text.assign(value);
    kept.offset = offset;
    kept.exact = exact;
  }
  HtmlTextMode OnStartTagEnd(bool selfClosing) override;
  void OnEndTag(std::string_view name) override {
    context_.EndTag(name);
    EndSvgStyleIfClosed();
  }
  void OnRawText(std::string_view text, std::size_t offset) override;
  bool WantsText() const override {
    return svgStyle_.depth != 0 && !svgStyle_.cut && context_.ForeignDepth() == svgStyle_.depth;
  }
  void OnText(std::string_view text, std::size_t offset, bool exact) override;
  void OnProcessingInstruction(std::string_view text, std::size_t offset) override;
  bool InForeignContent() const override { return context_.InForeignContent(); }
  void Abandon() override {}
  // The page has ended: an SVG <style> still open applies what it holds.
  void Finish() { EndSvgStyle(); }

 private:
  struct Value {
    bool present = false;
    std::string text;
    std::size_t offset = 0;
    bool exact = true;  // offsets inside the text are offsets in the page
  };
  enum class RawText { Ignored, Stylesheet, ModuleScript };

  const std::string* Get(Slot slot) const {
    return values_[slot].present ? &values_[slot].text : nullptr;
  }
  // Where a piece of a value stands in the page: exactly where nothing in the value was
  // decoded, otherwise at the value's start.
  std::size_t PlaceOf(Slot slot, std::size_t inside) const {
    return values_[slot].offset + (values_[slot].exact ? inside : 0);
  }
  void Add(Slot slot, std::string_view rule, ReferenceUse use = ReferenceUse::Load) {
    if (values_[slot].present) pending_.push_back({slot, Pending::Whole, rule, use});
  }
  void AddSrcset(std::string_view rule) {
    if (values_[kSrcset].present) pending_.push_back({kSrcset, Pending::Srcset, rule});
  }
  // The references of the tag's values, in the order they stand in the page.
  void TellPending();
  void CollectHtml();
  void CollectSvg();
  void EndSvgStyleIfClosed() {
    if (svgStyle_.depth != 0 && context_.ForeignDepth() < svgStyle_.depth) EndSvgStyle();
  }
  void EndSvgStyle();

  // The CSS of an open SVG <style>: its text, which comes in pieces between comments and
  // CDATA sections, and where each piece stands in the page.
  struct SvgStyle {
    std::size_t depth = 0;  // its ForeignDepth() while it is open; 0 when none is
    std::string css;
    struct Piece {
      std::size_t inCss, inPage;
      bool exact;
    };
    std::vector<Piece> pieces;
    bool cut = false;  // it reached kStyleTextBytes, and took nothing after that
  };

  const RuleReferenceSink& found_;
  HtmlContext context_;
  std::string name_;
  std::array<Value, kSlotCount> values_;
  std::uint32_t filled_ = 0;  // the slots of values_ present, one bit each
  std::size_t tagBytes_ = 0;
  // What the current tag's values give, told once the tag is read. Each value's references
  // are told by walking it then, not held: a value may hold millions (a srcset, a style=).
  struct Pending {
    Slot slot;
    enum Kind { Whole, Srcset, Css } kind;
    std::string_view rule;
    ReferenceUse use = ReferenceUse::Load;
  };
  std::vector<Pending> pending_;
  RawText rawText_ = RawText::Ignored;
  bool baseSeen_ = false;
  bool elementSeen_ = false;  // a document's stylesheets are linked before its root
  SvgStyle svgStyle_;
  bool svgDocument_ = false;
};

// What an SVG <style> applies: a type other than CSS is none.
bool IsCssType(const std::string* type) {
  return !type || LowerTrimmed(*type).empty() || LowerTrimmed(*type) == "text/css";
}

HtmlTextMode PageReader::OnStartTagEnd(bool selfClosing) {
  const std::string* encoding = Get(kEncoding);
  const bool htmlFont = Get(kColor) || Get(kFace) || Get(kSize);
  const bool htmlAnnotation = encoding && (LowerTrimmed(*encoding) == "text/html" ||
                                           LowerTrimmed(*encoding) == "application/xhtml+xml");
  const HtmlNamespace space = context_.StartTag(name_, selfClosing, htmlFont, htmlAnnotation);
  const bool html = space == HtmlNamespace::Html;
  EndSvgStyleIfClosed();  // an HTML tag that breaks out of <svg> closes it
  // A <template>'s own tag is part of the page; what follows it up to its end is not.
  const bool inTemplate = context_.InTemplate() && !(html && name_ == "template");
  rawText_ = RawText::Ignored;
  if (!inTemplate) {
    pending_.clear();
    if (values_[kStyle].present) pending_.push_back({kStyle, Pending::Css, rule::kStyleAttribute});
    if (html) CollectHtml();
    if (space == HtmlNamespace::Svg) CollectSvg();
    TellPending();
    if (space == HtmlNamespace::Svg && name_ == "style" && !selfClosing && svgStyle_.depth == 0 &&
        IsCssType(Get(kType))) {
      svgStyle_.depth = context_.ForeignDepth();
    }
  }
  if (!html) return HtmlTextMode::Data;
  return HtmlContext::TextModeOf(name_);
}

void PageReader::TellPending() {
  // Values do not overlap in the page, and each value's references come in its own order:
  // in the order of their values, all of them stand in page order. A tag has a value for
  // a few slots at most: an insertion sort, stable, needs no buffer of its own.
  for (std::size_t i = 1; i < pending_.size(); ++i) {
    for (std::size_t j = i;
         j > 0 && values_[pending_[j].slot].offset < values_[pending_[j - 1].slot].offset; --j) {
      std::swap(pending_[j], pending_[j - 1]);
    }
  }
  for (const Pending& pending : pending_) {
    const std::string& value = values_[pending.slot].text;
    switch (pending.kind) {
      case Pending::Whole:
        found_({value, pending.rule, values_[pending.slot].offset, pending.use});
        break;
      case Pending::Srcset:
        ForEachSrcsetAddress(value, [&](std::string_view address) {
          found_({std::string(address), pending.rule,
                  PlaceOf(pending.slot, static_cast<std::size_t>(address.data() - value.data()))});
        });
        break;
      case Pending::Css:
        CssReferences(value, [&](CssReference reference) {
          found_({std::move(reference.address), pending.rule,
                  PlaceOf(pending.slot, reference.offset)});
        });
        break;
    }
  }
}

void PageReader::CollectHtml() {
  const std::string_view name = name_;
  if (name == "img" || name == "image") {
    Add(kSrc, rule::kImgSrc);
    AddSrcset(rule::kSrcset);
  } else if (name == "source") {
    Add(kSrc, rule::kSourceSrc);
    AddSrcset(rule::kSourceSrcset);
  } else if (name == "video") {
    Add(kSrc, rule::kVideoSrc);
    Add(kPoster, rule::kPoster);
  } else if (name == "audio") {
    Add(kSrc, rule::kAudioSrc);
  } else if (name == "track") {
    Add(kSrc, rule::kTrackSrc);
  } else if (name == "link") {
    if (Get(kRel) && LinkLoadsAFile(*Get(kRel))) Add(kHref, rule::kLinkHref);
  } else if (name == "script") {
    const ScriptKind kind = KindOfScript(Get(kType), Get(kLanguage));
    // A browser that runs modules skips a nomodule script, which is there for the others.
    const bool runs =
        kind == ScriptKind::Module || (kind == ScriptKind::Classic && !Get(kNoModule));
    if (runs && Get(kSrc)) Add(kSrc, rule::kScriptSrc);
    if (kind == ScriptKind::Module && !Get(kSrc)) rawText_ = RawText::ModuleScript;
  } else if (name == "style") {
    const std::string* type = Get(kType);
    if (!type || LowerTrimmed(*type).empty() || LowerTrimmed(*type) == "text/css") {
      rawText_ = RawText::Stylesheet;
    }
  } else if (name == "iframe") {
    Add(kSrc, rule::kIframeSrc);
  } else if (name == "frame") {
    Add(kSrc, rule::kFrameSrc);
  } else if (name == "embed") {
    Add(kSrc, rule::kEmbedSrc);
  } else if (name == "object") {
    Add(kData, rule::kObjectData);
  } else if (name == "input") {
    if (Get(kType) && LowerTrimmed(*Get(kType)) == "image") Add(kSrc, rule::kInputSrc);
  } else if (name == "body" || name == "table" || name == "thead" || name == "tbody" ||
             name == "tfoot" || name == "tr" || name == "td" || name == "th") {
    Add(kBackground, rule::kBackground);
  } else if (name == "a") {
    Add(kHref, rule::kAnchorHref, ReferenceUse::Link);
  } else if (name == "area") {
    Add(kHref, rule::kAreaHref, ReferenceUse::Link);
  } else if (name == "base" && !baseSeen_ && Get(kHref)) {
    baseSeen_ = true;
    Add(kHref, rule::kBaseHref, ReferenceUse::Base);
  }
}

void PageReader::CollectSvg() {
  // SVG 2's href, or the xlink:href that older files write, when href is missing.
  const Slot href = Get(kHref) ? kHref : kXlinkHref;
  const std::string_view name = name_;
  if (name == "image") {
    Add(href, rule::kSvgImageHref);
  } else if (name == "use") {
    Add(href, rule::kUseHref);  // "#id" names the page itself, and so nothing to load
  } else if (name == "feimage") {
    Add(href, rule::kFeImageHref);
  } else if (name == "script") {
    if (KindOfScript(Get(kType), nullptr) != ScriptKind::None) Add(href, rule::kSvgScriptHref);
  } else if (name == "a") {
    Add(href, rule::kAnchorHref, ReferenceUse::Link);
  }
}

void PageReader::OnProcessingInstruction(std::string_view text, std::size_t offset) {
  if (!svgDocument_ || elementSeen_) return;
  if (std::optional<StylesheetLink> link = XmlStylesheetLink(text, offset)) {
    found_({std::move(link->href), rule::kXmlStylesheet, link->offset});
  }
}

void PageReader::OnText(std::string_view text, std::size_t offset, bool exact) {
  std::string& css = svgStyle_.css;
  if (text.size() > kStyleTextBytes - css.size()) {
    text = text.substr(0, kStyleTextBytes - css.size());
    svgStyle_.cut = true;
  }
  if (text.empty()) return;
  if (svgStyle_.pieces.size() < kMostStylePieces) {
    svgStyle_.pieces.push_back({css.size(), offset, exact});
  } else {
    svgStyle_.pieces.back().exact = false;  // the rest is placed at the last piece's start
  }
  // Doubled while it is small; past that taken at the cap at once, whose pages are touched
  // only as the text fills them, so that no copy of a large buffer is held while it moves.
  if (css.size() + text.size() > css.capacity()) {
    const std::size_t need = css.size() + text.size();
    css.reserve(need > kStyleGrownAtOnce ? kStyleTextBytes : std::max(need, 2 * css.capacity()));
  }
  css.append(text);
}

void PageReader::EndSvgStyle() {
  if (svgStyle_.depth == 0) return;
  const SvgStyle style = std::exchange(svgStyle_, {});
  const auto place = [&style](std::size_t at) {
    auto piece = std::upper_bound(
        style.pieces.begin(), style.pieces.end(), at,
        [](std::size_t value, const SvgStyle::Piece& p) { return value < p.inCss; });
    if (piece == style.pieces.begin()) return std::size_t{0};
    --piece;
    return piece->inPage + (piece->exact ? at - piece->inCss : 0);
  };
  CssReferences(style.css, [&](CssReference reference) {
    // A token that runs into the cut may be missing its end: it names nothing for sure.
    if (style.cut && reference.end >= style.css.size()) return;
    const std::string_view rule =
        reference.rule == CssRule::Import ? rule::kCssImport : rule::kStyleBlock;
    found_({std::move(reference.address), rule, place(reference.offset)});
  });
}

void PageReader::OnRawText(std::string_view text, std::size_t offset) {
  const RawText kind = std::exchange(rawText_, RawText::Ignored);
  if (kind == RawText::Stylesheet) {
    CssReferences(text, [&](CssReference reference) {
      const std::string_view rule =
          reference.rule == CssRule::Import ? rule::kCssImport : rule::kStyleBlock;
      found_({std::move(reference.address), rule, offset + reference.offset});
    });
  } else if (kind == RawText::ModuleScript) {
    ScriptImports(text, [&](ScriptImport import) {  // placed past the quote
      found_({std::move(import.specifier), rule::kScriptImport, offset + import.offset + 1});
    });
  }
}

}  // namespace

std::vector<std::string_view> SrcsetAddresses(std::string_view srcset) {
  std::vector<std::string_view> addresses;
  ForEachSrcsetAddress(srcset, [&](std::string_view address) { addresses.push_back(address); });
  return addresses;
}

void HtmlReferences(std::string_view html, const RuleReferenceSink& found) {
  PageReader reader(found);
  HtmlTokenizer(html, reader, scan::kMaxReferenceLength).Run();
  reader.Finish();
}

void SvgDocumentReferences(std::string_view svg, const RuleReferenceSink& found) {
  PageReader reader(found, HtmlContext::SvgDocument{});
  HtmlTokenizer(svg, reader, scan::kMaxReferenceLength).Run();
  reader.Finish();
}

void StylesheetReferences(std::string_view css, const RuleReferenceSink& found) {
  CssReferences(css, [&](CssReference reference) {
    const std::string_view rule = reference.rule == CssRule::Import     ? rule::kCssImport
                                  : reference.rule == CssRule::ImageSet ? rule::kCssImageSet
                                                                        : rule::kCssUrl;
    found({std::move(reference.address), rule, reference.offset});
  });
}

}  // namespace pagetally::refs
