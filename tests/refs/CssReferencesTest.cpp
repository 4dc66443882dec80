// SPDX-License-Identifier: MIT
// The CSS tokenizer, through what it is for: the addresses a stylesheet names. Each case
// is a stylesheet and its addresses as "rule address", in order.
#include "refs/CssReferences.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "refs/CssTokenizer.h"

namespace pagetally::refs {
namespace {

std::vector<std::string> Found(std::string_view css) {
  std::vector<std::string> found;
  CssReferences(css, [&found](CssReference reference) {
    const char* rule = reference.rule == CssRule::Import     ? "import "
                       : reference.rule == CssRule::ImageSet ? "image-set "
                                                             : "url ";
    found.push_back(rule + reference.address);
  });
  return found;
}

TEST(CssReferencesTest, TableOfCases) {
  struct Case {
    std::string css;
    std::vector<std::string> found;
  };
  const Case cases[] = {
      // url(), quoted and not, and its blanks.
      {"a { background: url(img/a.png) }", {"url img/a.png"}},
      {"a{background:url( \"img/a b.png\" )}", {"url img/a b.png"}},
      {"a{background:url('q.png')}", {"url q.png"}},
      {"a{background:url(  spaced.png  )}", {"url spaced.png"}},
      {"a{background:URL(upper.png)}", {"url upper.png"}},
      {"a{background:Url(\"mixed.png\")}", {"url mixed.png"}},
      // Layered backgrounds: every layer.
      {"a{background:url(a.png) no-repeat,url(\"b.png\"),linear-gradient(red,blue),url(c.png)}",
       {"url a.png", "url b.png", "url c.png"}},
      // Comments are no references, wherever they stand.
      {"/* a{background:url(old.png)} */ b{background:url(new.png)}", {"url new.png"}},
      {"a{background:/**/url(x.png)/* url(y.png) */}", {"url x.png"}},
      {"/* never closed url(z.png)", {}},
      // Inside an unquoted url() a comment opener is part of the address.
      {"a{background:url(/*x*/b.png)}", {"url /*x*/b.png"}},
      // A string is no address by itself...
      {"a::after{content:\"url(not.png)\"}", {}},
      {"a{font-family:'url(x)'}", {}},
      // ...nor a function that only ends in url.
      {"a{background:xurl(no.png);b:my-url(no.png)}", {}},
      // Escapes: in the function name, in the address, in a string.
      {"a{background:\\75rl(esc.png)}", {"url esc.png"}},
      {"a{background:url(sp\\ ace.png)}", {"url sp ace.png"}},
      {"a{background:url(\"q\\\"uote.png\")}", {"url q\"uote.png"}},
      {"a{background:url(\"con\\\ntinued.png\")}", {"url continued.png"}},
      {"a{background:url(\\31 .png)}", {"url 1.png"}},
      // Bad urls name nothing, and the text after them is read on.
      {"a{background:url(bad name.png)} b{background:url(good.png)}", {"url good.png"}},
      {"a{background:url(ba\"d.png)} b{background:url(ok.png)}", {"url ok.png"}},
      {"a{background:url(\"cut\nb{background:url(after.png)}", {"url after.png"}},
      // @import with a string or a url, with media after it.
      {"@import \"base.css\";", {"import base.css"}},
      {"@import url(print.css) print;", {"import print.css"}},
      {"@IMPORT url( 'upper.css' ) screen and (min-width: 10px);", {"import upper.css"}},
      {"@import 'a.css'; b{background:url(x.png)}", {"import a.css", "url x.png"}},
      {"@importx 'no.css';", {}},
      // image-set(): its strings and its url()s.
      {"a{background-image:image-set(\"a.png\" 1x, url(b.png) 2x, 'c.avif' type(\"image/avif\"))}",
       {"image-set a.png", "url b.png", "image-set c.avif"}},
      {"a{background-image:-webkit-image-set('w.png' 1x)}", {"image-set w.png"}},
      // Fonts and numbers next to addresses.
      {"@font-face{src:url(f.woff2) format(\"woff2\"),url(f.woff) format('woff')}",
       {"url f.woff2", "url f.woff"}},
      {"a{margin:1.5e3px -2px;background:url(n.png)}", {"url n.png"}},
      // An unclosed url() at the end still names its file.
      {"a{background:url(end.png", {"url end.png"}},
      // 8-bit names keep their bytes.
      {"a{background:url(\xEF\xF0\xE8\xE2\xE5\xF2.png)}", {"url \xEF\xF0\xE8\xE2\xE5\xF2.png"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Found(c.css), c.found) << c.css;
}

TEST(CssTokenizerTest, TokensAroundAddresses) {
  struct Case {
    std::string css;
    std::vector<CssTokenType> types;
  };
  using T = CssTokenType;
  const Case cases[] = {
      {"url(a)", {T::Url}},
      {"url( \"a\" )", {T::Function, T::Whitespace, T::String, T::Whitespace, T::CloseParen}},
      {"@import'a';", {T::AtKeyword, T::String, T::Semicolon}},
      {"#id.cls:hover", {T::Hash, T::Delim, T::Ident, T::Colon, T::Ident}},
      {"10px 50% -.5", {T::Number, T::Whitespace, T::Number, T::Whitespace, T::Number}},
      {"<!-- a -->", {T::Cdo, T::Whitespace, T::Ident, T::Whitespace, T::Cdc}},
      {"'a\nb'", {T::BadString, T::Whitespace, T::Ident, T::String}},
      {"url(a b)", {T::BadUrl}},
      {"/**/", {}},
  };
  for (const Case& c : cases) {
    CssTokenizer tokenizer(c.css);
    std::vector<CssTokenType> types;
    for (CssToken token = tokenizer.Next(); token.type != T::End; token = tokenizer.Next()) {
      types.push_back(token.type);
    }
    EXPECT_EQ(types, c.types) << c.css;
  }
}

}  // namespace
}  // namespace pagetally::refs
