// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pagetally::refs {

// How the text after a start tag is read, as the tree builder tells the tokenizer.
enum class HtmlTextMode {
  Data,        // markup
  Rcdata,      // <title>, <textarea>: text up to the matching end tag, references decoded
  Rawtext,     // <style>, <xmp>, <iframe>, <noembed>, <noframes>, <noscript>
  ScriptData,  // <script>, with its "<!--" escapes
  Plaintext,   // <plaintext>: the rest of the page is text
};

// What the tokenizer finds, in the order it stands in the page. A tag is told only once
// its ">" is read: a tag that the page's end cuts off is no tag (Abandon).
class HtmlTokenHandler {
 public:
  virtual ~HtmlTokenHandler() = default;
  // A start tag's name, ASCII letters lowered; a name longer than kLongestTagName comes
  // cut, which matches no element that references live in.
  virtual void OnStartTag(std::string_view name) = 0;
  // Whether the handler wants the value of the start tag's attribute `name` (lowered);
  // the values of others are passed over unread.
  virtual bool WantsAttribute(std::string_view name) = 0;
  // A wanted attribute, its character references decoded. `offset` is where the value
  // starts in the page; `exact` says that the value holds no reference, so that offsets
  // inside it are offsets in the page from `offset` on. A value longer than the limit
  // given to the tokenizer is not told at all.
  virtual void OnAttribute(std::string_view name, std::string_view value, std::size_t offset,
                           bool exact) = 0;
  // The start tag's ">": the handler answers how the text after it is read.
  virtual HtmlTextMode OnStartTagEnd(bool selfClosing) = 0;
  virtual void OnEndTag(std::string_view name) = 0;
  // The text of a raw-text or script element, as the page holds it, from `offset`.
  virtual void OnRawText(std::string_view text, std::size_t offset) = 0;
  // Whether the handler wants the markup's text from here to the next tag (the CSS of an
  // SVG <style>, which is no raw text).
  virtual bool WantsText() const = 0;
  // A piece of that text, or a CDATA section's, character references decoded; `exact` as
  // for attributes.
  virtual void OnText(std::string_view text, std::size_t offset, bool exact) = 0;
  // What a "<?" holds up to its ">" (a bogus comment in HTML; in an SVG file, where XML
  // reads it, it may link a stylesheet).
  virtual void OnProcessingInstruction(std::string_view text, std::size_t offset) = 0;
  // Whether "<![CDATA[" opens a CDATA section here (inside <svg> or <math>).
  virtual bool InForeignContent() const = 0;
  // The page ended inside a start tag, which is thus none.
  virtual void Abandon() = 0;
};

inline constexpr std::size_t kLongestTagName = 32;

// The HTML standard's tokenizer, over a page held whole: every state that decides where a
// tag, a comment or a text ends (data, RCDATA, RAWTEXT, script data and its escaped
// states, PLAINTEXT, tags and their attributes, character references in attribute values,
// comments, bogus comments, DOCTYPE, CDATA sections).
//
// References need the tokens, not the tree: which element an attribute belongs to, and
// whether a text is markup at all. Building the tree is what makes a parser slow and large
// on hostile pages (deep nesting, formatting elements reopened again and again, millions
// of attributes and errors kept), so this reader keeps none. Each byte is read once, and
// what it holds at any time is one tag's name and one wanted attribute value: time grows
// with the page and memory does not. The tree builder's few facts that matter live in
// HtmlContext.
class HtmlTokenizer {
 public:
  HtmlTokenizer(std::string_view page, HtmlTokenHandler& handler, std::size_t longestValue)
      : page_(page), handler_(handler), longestValue_(longestValue) {}

  void Run();

 private:
  void Markup();                              // from a "<" in data
  void Tag(std::size_t nameStart, bool end);  // from the first letter of its name
  // Attributes up to the tag's ">"; false when the page ends first.
  bool Attributes(bool end, bool& selfClosing);
  std::size_t AttributeValue(bool wanted, std::string& value, bool& exact);
  void Comment();                // after "<!--"
  void SkipPast(char c);         // bogus comments and DOCTYPE
  void Text(HtmlTextMode mode);  // after a start tag that asked for it
  void DataText(std::size_t from,
                std::size_t to);  // text between tags, for a handler that wants it
  void ScriptText();
  // Whether an end tag of the element whose text is being read starts at `at` ("</name"
  // followed by a blank, "/" or ">").
  bool AppropriateEndTag(std::size_t at) const;

  std::string_view page_;
  HtmlTokenHandler& handler_;
  std::size_t longestValue_;
  std::size_t at_ = 0;
  std::string tagName_;  // the last start tag's name
  std::string attributeName_;
  std::string value_;
  std::string text_;
};

}  // namespace pagetally::refs
