// SPDX-License-Identifier: MIT
#include "refs/HtmlReferences.h"

#if PAGETALLY_WITH_GUMBO
#include <gumbo.h>
#endif

#include <algorithm>
#include <utility>

#include "platform/fs/NameFolding.h"
#include "refs/CssReferences.h"
#include "refs/ReferenceRules.h"
#include "refs/ScriptImports.h"

namespace pagetally::refs {
namespace {

bool IsAsciiSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

#if PAGETALLY_WITH_GUMBO
char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// The bytes of a page that is not UTF-8, made UTF-8 for the parser: each byte from 0x80 up
// becomes the private-use character U+E000 plus its value, which the parser passes
// through untouched (Latin-1 would not do: it replaces the C1 controls 0x80..0x9F, which
// are letters in windows-1251), and FromPrivateUse gives the bytes back.
constexpr std::size_t kWidenedByte = 3;  // the UTF-8 length of U+E080..U+E0FF

std::string ToPrivateUse(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char byte : bytes) {
    const auto c = static_cast<unsigned char>(byte);
    if (c < 0x80) {
      out += byte;
    } else {
      const unsigned code = 0xE000u + c;
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return out;
}

std::string FromPrivateUse(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead == 0xEE && i + 2 < text.size()) {
      const auto second = static_cast<unsigned char>(text[i + 1]);
      const auto third = static_cast<unsigned char>(text[i + 2]);
      if (second == 0x82 || second == 0x83) {
        out += static_cast<char>(((second & 0x3F) << 6 | (third & 0x3F)) & 0xFF);
        i += 2;
        continue;
      }
    }
    out += text[i];  // ASCII, or the parser's own characters, such as U+FFFD for a NUL
  }
  return out;
}

const GumboAttribute* Attribute(const GumboElement& element, const char* name) {
  return gumbo_get_attribute(&element.attributes, name);
}

// Whether a <link> with this rel= loads a file into the page.
bool LinkLoadsAFile(std::string_view rel) {
  static constexpr std::string_view kLoading[] = {
      "stylesheet", "icon",    "apple-touch-icon", "apple-touch-icon-precomposed",
      "mask-icon",  "preload", "modulepreload",    "manifest"};
  std::size_t at = 0;
  while (at < rel.size()) {
    while (at < rel.size() && IsAsciiSpace(rel[at])) ++at;
    std::size_t end = at;
    while (end < rel.size() && !IsAsciiSpace(rel[end])) ++end;
    std::string word;
    for (std::size_t i = at; i < end; ++i) word += AsciiLower(rel[i]);
    for (const std::string_view loading : kLoading) {
      if (word == loading) return true;
    }
    at = end;
  }
  return false;
}

// The text of a <style> or <script>, which the parser keeps raw, as the pieces it holds,
// each where it starts in the input.
std::vector<std::pair<std::string_view, std::size_t>> TextsOf(const GumboNode& element) {
  std::vector<std::pair<std::string_view, std::size_t>> texts;
  const GumboVector& children = element.v.element.children;
  for (unsigned i = 0; i < children.length; ++i) {
    const auto* child = static_cast<const GumboNode*>(children.data[i]);
    if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE ||
        child->type == GUMBO_NODE_CDATA) {
      // The bytes as the file holds them: the parser's own text has a NUL replaced by
      // three bytes, which would move every offset after it.
      const GumboStringPiece& raw = child->v.text.original_text;
      texts.emplace_back(std::string_view(raw.data, raw.length), child->v.text.start_pos.offset);
    }
  }
  return texts;
}

void AddCss(std::vector<RuleReference>& found, std::string_view css, std::size_t offset,
            std::string_view rule) {
  for (CssReference& reference : CssReferences(css)) {
    found.push_back({std::move(reference.address), rule, offset + reference.offset});
  }
}

class Collector {
 public:
  void Element(const GumboNode& node) {
    const GumboElement& element = node.v.element;
    // An attribute's value may hold entities, so a reference inside it is placed at the
    // value's start; styles and scripts are raw text, placed exactly.
    if (const GumboAttribute* style = Attribute(element, "style")) {
      AddCss(found_, style->value, style->value_start.offset, rule::kStyleAttribute);
    }
    switch (element.tag) {
      case GUMBO_TAG_LINK: {
        const GumboAttribute* rel = Attribute(element, "rel");
        const GumboAttribute* href = Attribute(element, "href");
        if (rel && href && LinkLoadsAFile(rel->value)) Add(href, rule::kLinkHref);
        break;
      }
      case GUMBO_TAG_IMG:
        AddSrcset(Attribute(element, "srcset"), rule::kSrcset);
        break;
      case GUMBO_TAG_SOURCE:
        if (const GumboAttribute* src = Attribute(element, "src")) Add(src, rule::kSourceSrc);
        AddSrcset(Attribute(element, "srcset"), rule::kSourceSrcset);
        break;
      case GUMBO_TAG_VIDEO:
        if (const GumboAttribute* poster = Attribute(element, "poster")) {
          Add(poster, rule::kPoster);
        }
        break;
      case GUMBO_TAG_SCRIPT:
        if (const GumboAttribute* src = Attribute(element, "src")) {
          Add(src, rule::kScriptSrc);
        } else {
          for (const auto& [text, offset] : TextsOf(node)) {
            for (ScriptImport& import : ScriptImports(text)) {
              found_.push_back(
                  {std::move(import.specifier), rule::kScriptImport, offset + import.offset});
            }
          }
        }
        break;
      case GUMBO_TAG_STYLE:
        for (const auto& [text, offset] : TextsOf(node)) {
          AddCss(found_, text, offset, rule::kStyleBlock);
        }
        break;
      default:
        break;
    }
  }

  std::vector<RuleReference> Take() { return std::move(found_); }

 private:
  void Add(const GumboAttribute* attribute, std::string_view rule) {
    found_.push_back({attribute->value, rule, attribute->value_start.offset});
  }
  void AddSrcset(const GumboAttribute* srcset, std::string_view rule) {
    if (!srcset) return;
    for (std::string& address : SrcsetAddresses(srcset->value)) {
      found_.push_back({std::move(address), rule, srcset->value_start.offset});
    }
  }

  std::vector<RuleReference> found_;
};

// Offsets into the widened text back to offsets into `bytes`: each byte from 0x80 up took
// kWidenedByte there. One pass over the bytes for all of them, in increasing order.
void ToOriginalOffsets(std::string_view bytes, std::vector<RuleReference>& found) {
  std::vector<std::size_t*> offsets;
  for (RuleReference& reference : found) offsets.push_back(&reference.offset);
  std::sort(offsets.begin(), offsets.end(),
            [](const std::size_t* a, const std::size_t* b) { return *a < *b; });
  std::size_t original = 0;
  std::size_t widened = 0;
  for (std::size_t* offset : offsets) {
    while (original < bytes.size() && widened < *offset) {
      widened += static_cast<unsigned char>(bytes[original]) < 0x80 ? 1 : kWidenedByte;
      ++original;
    }
    *offset = original;
  }
}
#endif

}  // namespace

std::vector<std::string> SrcsetAddresses(std::string_view srcset) {
  // The candidate splitting of the HTML standard: an address runs to the next blank; a
  // comma that ends it ends the candidate, otherwise its descriptors run to the next comma
  // outside parentheses.
  std::vector<std::string> addresses;
  std::size_t at = 0;
  while (at < srcset.size()) {
    while (at < srcset.size() && (IsAsciiSpace(srcset[at]) || srcset[at] == ',')) ++at;
    if (at >= srcset.size()) break;
    std::size_t end = at;
    while (end < srcset.size() && !IsAsciiSpace(srcset[end])) ++end;
    std::string_view address = srcset.substr(at, end - at);
    at = end;
    if (address.ends_with(',')) {
      while (address.ends_with(',')) address.remove_suffix(1);
    } else {
      int depth = 0;
      while (at < srcset.size() && (srcset[at] != ',' || depth > 0)) {
        if (srcset[at] == '(') ++depth;
        if (srcset[at] == ')' && depth > 0) --depth;
        ++at;
      }
    }
    if (!address.empty()) addresses.emplace_back(address);
  }
  return addresses;
}

std::vector<RuleReference> HtmlReferences(std::string_view html) {
#if !PAGETALLY_WITH_GUMBO
  // A build without the HTML parser reads no page: its command refuses --refs extended.
  (void)html;
  return {};
#else
  const bool utf8 = fs::IsValidUtf8(html);
  const std::string widened = utf8 ? std::string() : ToPrivateUse(html);
  const std::string_view input = utf8 ? html : std::string_view(widened);
  GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, input.data(), input.size());
  Collector collector;
  // Depth first, in document order, without recursion: a page can nest elements deeper
  // than a stack would like.
  std::vector<const GumboNode*> pending{output->root};
  while (!pending.empty()) {
    const GumboNode* node = pending.back();
    pending.pop_back();
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE) continue;
    collector.Element(*node);
    const GumboVector& children = node->v.element.children;
    for (unsigned i = children.length; i > 0; --i) {
      pending.push_back(static_cast<const GumboNode*>(children.data[i - 1]));
    }
  }
  gumbo_destroy_output(&kGumboDefaultOptions, output);
  std::vector<RuleReference> found = collector.Take();
  // The parser places an attribute without a value past its name; keep every place
  // within the text.
  for (RuleReference& reference : found)
    reference.offset = std::min(reference.offset, input.size());
  if (!utf8) {
    for (RuleReference& reference : found) reference.address = FromPrivateUse(reference.address);
    ToOriginalOffsets(html, found);
  }
  return found;
#endif
}

std::vector<RuleReference> StylesheetReferences(std::string_view css) {
  std::vector<RuleReference> found;
  for (CssReference& reference : CssReferences(css)) {
    const std::string_view rule = reference.rule == CssRule::Import     ? rule::kCssImport
                                  : reference.rule == CssRule::ImageSet ? rule::kCssImageSet
                                                                        : rule::kCssUrl;
    found.push_back({std::move(reference.address), rule, reference.offset});
  }
  return found;
}

}  // namespace pagetally::refs
