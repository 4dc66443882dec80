// SPDX-License-Identifier: MIT
#include "refs/AttributeValues.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "refs/HtmlCharacterReferences.h"

namespace pagetally::refs {

// Unlike std::isspace this doesn't depend on the C locale and leaves out the vertical tab.
bool IsAsciiSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

std::string LowerTrimmed(std::string_view text) {
  while (!text.empty() && IsAsciiSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsAsciiSpace(text.back())) text.remove_suffix(1);
  std::string lower(text);
  // Only A to Z change ("A" is 65, "a" is 97), so the bytes of UTF-8 letters stay intact.
  for (char& c : lower) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  return lower;
}

// rel= holds a list of words, and one loading word is enough: "alternate stylesheet" counts. Whole
// words are compared, so "icons" doesn't match "icon".
bool LinkLoadsAFile(std::string_view rel) {
  static constexpr std::string_view kLoading[] = {
      "stylesheet", "icon",    "apple-touch-icon", "apple-touch-icon-precomposed",
      "mask-icon",  "preload", "modulepreload",    "manifest"};
  const std::string words = LowerTrimmed(rel);
  std::size_t at = 0;
  while (at < words.size()) {
    while (at < words.size() && IsAsciiSpace(words[at])) ++at;
    std::size_t end = at;
    while (end < words.size() && !IsAsciiSpace(words[end])) ++end;
    // Never empty, because `words` has no blanks at its end. It is a view into `words`, which has
    // to outlive it.
    const std::string_view word = std::string_view(words).substr(at, end - at);
    if (std::find(std::begin(kLoading), std::end(kLoading), word) != std::end(kLoading)) {
      return true;
    }
    at = end;
  }
  return false;
}

// A template or data block is no script.
ScriptKind KindOfScript(const std::string* type, const std::string* language) {
  static constexpr std::string_view kJavaScript[] = {"application/ecmascript",
                                                     "application/javascript",
                                                     "application/x-ecmascript",
                                                     "application/x-javascript",
                                                     "text/ecmascript",
                                                     "text/javascript",
                                                     "text/javascript1.0",
                                                     "text/javascript1.1",
                                                     "text/javascript1.2",
                                                     "text/javascript1.3",
                                                     "text/javascript1.4",
                                                     "text/javascript1.5",
                                                     "text/jscript",
                                                     "text/livescript",
                                                     "text/x-ecmascript",
                                                     "text/x-javascript"};
  const auto isJavaScript = [](std::string_view essence) {
    return std::find(std::begin(kJavaScript), std::end(kJavaScript), essence) !=
           std::end(kJavaScript);
  };
  // A type= that is present decides alone, even when empty: type="" is Classic whatever language=
  // says. The whole value is compared, so a type with parameters after it is None.
  if (type) {
    const std::string essence = LowerTrimmed(*type);
    if (essence.empty() || isJavaScript(essence)) return ScriptKind::Classic;
    return essence == "module" ? ScriptKind::Module : ScriptKind::None;
  }
  if (language && !language->empty()) {
    // language= is looked up as a text/ type: "JavaScript1.2" becomes "text/javascript1.2" and is
    // Classic, while "VBScript" is None.
    return isJavaScript("text/" + LowerTrimmed(*language)) ? ScriptKind::Classic : ScriptKind::None;
  }
  return ScriptKind::Classic;
}

std::optional<StylesheetLink> XmlStylesheetLink(std::string_view text, std::size_t offset) {
  constexpr std::string_view kTarget = "xml-stylesheet";
  // A blank has to follow the target, so "xml-stylesheets" is refused. The size test comes first
  // to keep the index in range.
  if (!text.starts_with(kTarget) || text.size() == kTarget.size() ||
      !IsAsciiSpace(text[kTarget.size()])) {
    return std::nullopt;
  }
  // `text` runs up to the ">", so the "?" that closes the instruction is still on it.
  if (text.ends_with('?')) text.remove_suffix(1);
  // Its pseudo-attributes: name="value" or name='value', blanks between.
  std::string href, type;
  std::size_t hrefAt = 0;
  bool hasHref = false, hasType = false;
  for (std::size_t at = kTarget.size(); at < text.size();) {
    while (at < text.size() && IsAsciiSpace(text[at])) ++at;
    const std::size_t equals = text.find('=', at);
    // Malformed input ends the loop but doesn't discard the pseudo-attributes read before it.
    if (equals == std::string_view::npos || equals + 1 >= text.size()) break;
    const std::string name = LowerTrimmed(text.substr(at, equals - at));
    const char quote = text[equals + 1];
    // Searches for whatever character follows the "="; the next line then accepts it only if it is
    // a quote that was closed.
    const std::size_t close = text.find(quote, equals + 2);
    if ((quote != '"' && quote != '\'') || close == std::string_view::npos) break;
    std::string value;
    for (std::size_t i = equals + 2; i < close;) {
      if (text[i] == '&') {
        // The text is cut at the closing quote so that a reference can't reach beyond the value.
        // The call returns how many bytes it used, which has to be at least one for the loop to
        // advance.
        i += DecodeCharacterReference(text.substr(0, close), i, value);
      } else {
        value += text[i++];
      }
    }
    // The first href= and the first type= count; repeats are read past and ignored.
    if (name == "href" && !hasHref) {
      hasHref = true;
      href = std::move(value);
      // Points at the raw value in the file, before references are decoded. In xml-stylesheet
      // href="a.css" the "=" is at 19, so an `offset` of 2 gives 23.
      hrefAt = offset + equals + 2;
    } else if (name == "type" && !hasType) {
      hasType = true;
      type = std::move(value);
    }
    at = close + 1;
  }
  // Checked after the loop because type= may stand on either side of href=. A missing type=
  // passes, an empty one doesn't.
  if (!hasHref || (hasType && LowerTrimmed(type) != "text/css")) return std::nullopt;
  return StylesheetLink{std::move(href), hrefAt};
}

}  // namespace pagetally::refs
