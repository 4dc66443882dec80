// SPDX-License-Identifier: MIT
// The references of a page as a browser's tokenizer and the tree builder's few facts find
// them. Each case is a page and what it names, as "rule address", in order.
#include "refs/HtmlReferences.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan/ReferenceScanner.h"

namespace pagetally::refs {
namespace {

using namespace std::string_literals;

std::vector<std::string> Found(std::string_view html) {
  std::vector<std::string> found;
  HtmlReferences(html, [&found](RuleReference reference) {
    found.push_back(std::string(reference.rule) + " " + reference.address);
  });
  return found;
}

struct Case {
  std::string html;
  std::vector<std::string> found;
};

void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(Found(c.html), c.found) << c.html;
}

TEST(HtmlReferencesTest, WhatABrowserLoads) {
  Check({
      {"<IMG SRC=\"a.gif\" srcset=\"s1.png 1x, s2.png 2x,s3.png 3x\"><image src=old.gif>",
       {"img src a.gif", "srcset s1.png", "srcset s2.png", "srcset s3.png", "img src old.gif"}},
      {"<picture><source srcset=\"p.avif\" type=image/avif><img src=p.jpg></picture>",
       {"source srcset p.avif", "img src p.jpg"}},
      // A tag's references in the order its values stand, whatever the elements' rules.
      {"<img style=\"background:url(s.png);b:url(&amp;t.png)\" srcset=\"b.png 1x,c.png\" "
       "src=a.gif>",
       {"style= s.png", "style= &t.png", "srcset b.png", "srcset c.png", "img src a.gif"}},
      {"<video src=v.mp4 poster=poster.jpg><source src=clip.webm><track src=sub.vtt></video>"
       "<audio src=s.ogg></audio>",
       {"video src v.mp4", "poster poster.jpg", "source src clip.webm", "track src sub.vtt",
        "audio src s.ogg"}},
      {"<link rel=stylesheet href=a.css><link rel='shortcut icon' href=f.ico>"
       "<link rel=preload href=font.woff2 as=font><link rel=modulepreload href=m.js>"
       "<link rel=manifest href=app.webmanifest><LINK REL=\"Alternate StyleSheet\" HREF=B.CSS>",
       {"link href a.css", "link href f.ico", "link href font.woff2", "link href m.js",
        "link href app.webmanifest", "link href B.CSS"}},
      {"<link rel=canonical href=x.html><link rel=alternate href=y.html><link href=no-rel.css>",
       {}},
      {"<iframe src=f.html></iframe><frameset><frame src=left.htm></frameset>"
       "<embed src=movie.swf><object data=clip.swf></object>",
       {"iframe src f.html", "frame src left.htm", "embed src movie.swf", "object data clip.swf"}},
      {"<input type=IMAGE src=go.gif><input type=text src=no.gif>", {"input src go.gif"}},
      // background= where browsers still load it, and only there.
      {"<body background=bg.jpg><table background=t.gif><tr background=r.gif>"
       "<td background=\"c.gif\"><th background=h.gif><div background=no.gif>",
       {"background= bg.jpg", "background= t.gif", "background= r.gif", "background= c.gif",
        "background= h.gif"}},
      // Styles, in blocks and attributes, of any element.
      {"<style>/* .a{background:url(old.png)} */ .b{background:url(b.png)} @import 'i.css';"
       "</style><p style=\"background:url('d.png')\">",
       {"<style> b.png", "css @import i.css", "style= d.png"}},
      {"<style type=text/less>.a{background:url(no.png)}</style>", {}},
      // Scripts: src= of those a browser runs, and the static imports of module scripts.
      {"<script src=app.js></script><script type=module>import './m.js'; import 'pkg';</script>"
       "<script>import './classic-cannot.js'</script>",
       {"script src app.js", "script import ./m.js"}},
      {"<script language=JavaScript src=old.js></script><script type=text/template src=t.js>"
       "</script><script nomodule src=legacy.js></script><script type=module src=mod.js></script>",
       {"script src old.js", "script src mod.js"}},
  });
}

TEST(HtmlReferencesTest, LinksAndTheBaseAreToldApart) {
  std::vector<std::string> uses;
  HtmlReferences(
      "<base href=/sub/><base href=/second/><a href=page.html>x</a>"
      "<map><area href=map.html></map><img src=a.gif>",
      [&uses](RuleReference reference) {
        const char* use = reference.use == ReferenceUse::Link   ? "link "
                          : reference.use == ReferenceUse::Base ? "base "
                                                                : "load ";
        uses.push_back(use + reference.address);
      });
  EXPECT_EQ(uses, (std::vector<std::string>{"base /sub/", "link page.html", "link map.html",
                                            "load a.gif"}));
}

TEST(HtmlReferencesTest, WhatNamesNothing) {
  Check({
      // Comments, however they end, and bogus comments.
      {"<!-- <img src=gone1.gif> --><!--> <img src=a.gif>", {"img src a.gif"}},
      {"<!---> <img src=b.gif><!-- x --!> <img src=c.gif><!-- <!-- --> <img src=d.gif>",
       {"img src b.gif", "img src c.gif", "img src d.gif"}},
      {"<!-- a -- b > <img src=gone.gif> --><img src=e.gif>", {"img src e.gif"}},
      {"<!img src=gone.gif><?php echo '<img src=gone2.gif>' ?><img src=f.gif>", {"img src f.gif"}},
      {"</img src=gone.gif><! DOCTYPE><!DOCTYPE html SYSTEM \"a>b\"><img src=g.gif>",
       {"img src g.gif"}},
      // Script text, with the escapes that keep "</script>" from ending it.
      {"<script>b.src='x.gif'; document.write('<img src=w.gif>')</script><img src=h.gif>",
       {"img src h.gif"}},
      {"<script><!-- document.write('<script>x</script>'); <img src=no.gif> --></script>"
       "<img src=i.gif>",
       {"img src i.gif"}},
      {"<script><!-- <script> </script> <img src=no.gif> </script> --></script><img src=j.gif>",
       {"img src j.gif"}},
      // Raw text: what a browser shows as text or never parses.
      {"<title><img src=t.gif></title><textarea><img src=ta.gif></textarea><xmp><img src=x.gif>"
       "</xmp><noscript><img src=n.gif></noscript><iframe><img src=if.gif></iframe><img src=k.gif>",
       {"img src k.gif"}},
      {"<noembed><img src=a.gif></noembed><noframes><img src=b.gif></noframes>", {}},
      {"<plaintext><img src=p.gif></plaintext><img src=q.gif>", {}},
      // <template> contents, nested ones too, are no part of the page.
      {"<template><img src=t1.gif><template></template><img src=t2.gif></template>"
       "<img src=l.gif>",
       {"img src l.gif"}},
      // A tag that the page's end cuts off is none.
      {"<img src=m.gif><img src=cut.gif", {"img src m.gif"}},
      {"<img src=\"cut.gif>", {}},
      {"", {}},
  });
}

TEST(HtmlReferencesTest, ForeignContent) {
  Check({
      // In <svg> a CDATA section is text; in HTML "<![CDATA[" opens a bogus comment.
      {"<svg><![CDATA[ <img src=no.gif> ]]></svg><img src=a.gif>", {"img src a.gif"}},
      {"<![CDATA[ <img src=gone.gif> ]]><img src=c.gif>", {"img src c.gif"}},
      {"<?xml-stylesheet href=\"page.css\"?><img src=d.gif>", {"img src d.gif"}},
      // <style> and <script> in <svg> are no raw text: the tags inside them are tags.
      {"<svg><style><img src=b.gif></style></svg>", {"img src b.gif"}},
      {"<math><mi><style>p{background:url(m.png)}</style></mi></math>", {"<style> m.png"}},
      // An HTML tag breaks out of <svg>; the style= of a foreign element still loads.
      {"<svg><rect style=\"fill:url(f.svg)\"/></svg><svg><p><style>p{background:url(p.png)}",
       {"style= f.svg", "<style> p.png"}},
      {"<svg><foreignObject><textarea><img src=no.gif></textarea></foreignObject></svg>", {}},
  });
}

TEST(HtmlReferencesTest, WhatSvgLoads) {
  Check({
      // href, or xlink:href where href is missing; "#id" is for the address reader to drop.
      {"<svg><image href=\"a.png\"/><image xlink:href=b.png></image>"
       "<IMAGE XLINK:HREF=\"no.png\" HREF=\"c.png\"/><use href=\"#icon\"/>"
       "<use xlink:href=\"sprite.svg#icon\"/><filter><feImage href=tex.jpg /></filter>"
       "<script href=s.js></script><script xlink:href=t.js type=text/x-template></script>"
       "<a xlink:href=page.html><text>go</text></a></svg>",
       {"image href a.png", "image href b.png", "image href c.png", "use href #icon",
        "use href sprite.svg#icon", "feImage href tex.jpg", "script href s.js",
        "a href page.html"}},
      // Only SVG elements load so: not HTML's unknown <use>, not MathML's, not in an
      // integration point, where <image> is HTML's old name of <img>.
      {"<use href=no1.svg><math><image href=no2.png/></math>"
       "<svg><foreignObject><image href=no3.png src=i.gif></foreignObject></svg>",
       {"img src i.gif"}},
      // The CSS of <style>: its text, CDATA sections and character references in, HTML
      // comments out, also past a child element, up to its end or whatever closes it.
      {"<svg><style>.a{fill:url(p.svg#g)} @import \"i.css\";</style>"
       "<style><![CDATA[ .b{background:url(cd.png)} ]]></style>"
       "<style>.c{background:url(&quot;q.png&quot;)}<!-- .x{background:url(no.png)} -->"
       ".d{mask:url(d.svg)}<g></g>.e{background:url(e.png)}</style></svg>",
       {"<style> p.svg#g", "css @import i.css", "<style> cd.png", "<style> q.png", "<style> d.svg",
        "<style> e.png"}},
      {"<svg><style type=text/less>.a{background:url(no.png)}</style>"
       "<style>.b{background:url(b.png)}<p><img src=after.gif>",
       {"<style> b.png", "img src after.gif"}},
      {"<svg><style>.a{background:url(cut.png)}", {"<style> cut.png"}},
      {"<svg><style>.a{background:url(a<1.png)}</style>", {"<style> a<1.png"}},  // "<" is text
      {"<template><svg><style>.t{background:url(t.png)}</style><image href=t.png /></svg>"
       "</template>",
       {}},
  });
}

// A hostile SVG style is cut at 8 MiB of CSS: what stands before the cut is read, a token
// that the cut goes through names nothing, and no text after the cut is joined to it.
TEST(HtmlReferencesTest, AnSvgStyleCutPastItsLimit) {
  const std::string head = "<svg><style>a{b:url(first.png)}";
  const std::size_t cssBefore = head.size() - 12;  // the CSS that head holds
  const std::string filler((std::size_t{8} << 20) - cssBefore - 10, ' ');
  EXPECT_EQ(Found(head + filler + "e{f:url(runs-past-the-cut.png)}<!-- -->c{d:url(after.png)}"),
            std::vector<std::string>{"<style> first.png"});
  // Decoded text counts as it comes out, not as the page spells it.
  EXPECT_EQ(Found(head + std::string(filler.size() + 4, '\0') + "<!-- -->c{d:url(after.png)}"),
            std::vector<std::string>{"<style> first.png"});
}

TEST(HtmlReferencesTest, AnSvgFileReadAsADocument) {
  std::vector<std::string> found;
  SvgDocumentReferences(
      "<?xml version=\"1.0\"?>\n<?xml-stylesheet type=\"text/css\" href='a&amp;b.css'?>\n"
      "<?xml-stylesheet href=\"t.xsl\" type=\"text/xsl\"?><?xml-stylesheetx href=\"no.css\"?>\n"
      "<!DOCTYPE svg [ <!ENTITY ns \"http://www.w3.org/2000/svg\"> ]>\n"
      "<svg xmlns=\"&ns;\"><style><![CDATA[ @import url(s.css); ]]></style>"
      "<image xlink:href=\"pic.png\"/><g style=\"cursor:url(hand.png),auto\"/>"
      "<p><image href=\"in-p.png\"/></p></br>"
      "<use href=\"defs.svg#x\"/><foreignObject><img src=\"fo.gif\"/></foreignObject></svg>"
      "<image href=\"after-root.png\"/><?xml-stylesheet href=\"late.css\"?>",
      [&found](RuleReference reference) {
        found.push_back(std::string(reference.rule) + " " + reference.address);
      });
  // No HTML tag leads out of an SVG document, and its root's end leaves it SVG.
  // Stylesheets are linked before the root, and only CSS ones load.
  EXPECT_EQ(found, (std::vector<std::string>{"xml-stylesheet a&b.css", "css @import s.css",
                                             "image href pic.png", "style= hand.png",
                                             "image href in-p.png", "use href defs.svg#x",
                                             "img src fo.gif", "image href after-root.png"}));
}

TEST(HtmlReferencesTest, AttributesAsTheTokenizerReadsThem) {
  Check({
      // Character references, named (the longest that matches) and numeric.
      {"<img src=\"a&amp;b.png\"><img src='&#47;x&#x2F;y.gif'><img src=c&lt;d.gif>",
       {"img src a&b.png", "img src /x/y.gif", "img src c<d.gif"}},
      {"<img src=\"p.gif?a=1&copy=2&notit;\"><img src=\"&notin;&#128;&#0;\">",
       {"img src p.gif?a=1&copy=2&notit;", "img src \xE2\x88\x89\xE2\x82\xAC\xEF\xBF\xBD"}},
      {"<img src=\"&#;&#x;&bogus;&amp\">", {"img src &#;&#x;&bogus;&"}},
      // The first of two attributes that share a name holds.
      {"<img src=first.gif SRC=second.gif>", {"img src first.gif"}},
      // Values without quotes run to a blank or ">"; "/" is part of them.
      {"<img src=a.gif/><img src=b.gif alt=x/><img/src=c.gif>",
       {"img src a.gif/", "img src b.gif", "img src c.gif"}},
      {"<img alt=\"x\"src=\"d.gif\"><img src = e.gif><img src=>",
       {"img src d.gif", "img src e.gif", "img src "}},
      {"<img\tsrc=\"f.gif\"\r\n>", {"img src f.gif"}},
  });
}

TEST(HtmlReferencesTest, AValuePastTheLongestReferenceIsNotTold) {
  // Decoded lengths at the limit and one past it, in one run of plain bytes, and where a
  // character reference or a CR stands at the limit.
  const std::size_t most = scan::kMaxReferenceLength;
  const std::string plain(most, 'a');
  const std::string shorter(most - 1, 'a');
  for (const char* quote : {"\"", ""}) {
    const auto page = [quote](const std::string& value) {
      return "<img src=" + std::string(quote) + value + quote + "><img src=z.gif>";
    };
    EXPECT_EQ(Found(page(plain)), (std::vector<std::string>{"img src " + plain, "img src z.gif"}));
    EXPECT_EQ(Found(page(plain + "a")), std::vector<std::string>{"img src z.gif"});
    EXPECT_EQ(Found(page(shorter + "&amp;")),
              (std::vector<std::string>{"img src " + shorter + "&", "img src z.gif"}));
    EXPECT_EQ(Found(page(plain + "&amp;")), std::vector<std::string>{"img src z.gif"});
    if (*quote == '\0') continue;  // a CR ends a value without quotes
    EXPECT_EQ(Found(page(shorter + "\r\n")),
              (std::vector<std::string>{"img src " + shorter + "\n", "img src z.gif"}));
    EXPECT_EQ(Found(page(plain + "\rb")), std::vector<std::string>{"img src z.gif"});
  }
}

TEST(HtmlReferencesTest, EachReferenceIsPlacedWhereItStands) {
  struct Placed {
    std::string html;
    std::vector<std::string> at;  // what each reference's offset points to
  };
  const Placed cases[] = {
      // Attributes at their value's first character, inside the quotes.
      {"<img\r\nsrcset=\"a.png 1x, b.png 2x\">", {"a.png 1x", "b.png 2x"}},
      {"<link rel=icon href='f.ico'>", {"f.ico"}},
      // A value that holds a reference places every piece at its start.
      {"<img srcset=\"a&amp;.png 1x, b.png\">", {"a&amp;", "a&amp;"}},
      // Styles and scripts at their token, bytes of any kind before them.
      {"<style>\0 a{background:url( x.png)}</style>"s, {"x.png"}},
      {"<p>\xE0\xE1</p><script type=module>\0 import './m.js'</script>"s, {"./m.js"}},
      {"<p style=\"color:red;background:url('s.png')\">", {"s.png"}},
      // An SVG <style> at each piece of its text; one that was decoded at its start.
      {"<svg><style>a{b:url(x.png)}<!-- -->c{d:url(y.png)}</style>", {"x.png", "y.png"}},
      {"<svg><style><![CDATA[a{b:url(z.png)}]]></style>", {"z.png"}},
      {"<svg><style>a{b:url(&#x71;.png)}</style>", {"a{b:"}},
  };
  for (const Placed& c : cases) {
    std::vector<std::string> at;
    HtmlReferences(c.html, [&](RuleReference reference) {
      at.push_back(
          c.html.substr(reference.offset, c.at.empty() ? 0 : c.at[at.size() % c.at.size()].size()));
    });
    EXPECT_EQ(at, c.at) << c.html;
  }
}

TEST(HtmlReferencesTest, EightBitNamesKeepTheirBytes) {
  // windows-1251 "картинка.png", and letters at 0x80..0x9F ("Љљ"), which are no UTF-8.
  const std::string name = "\xEA\xE0\xF0\xF2\xE8\xED\xEA\xE0.png";
  Check({
      {"<img src=\"" + name + "\"><div style=\"background:url(" + name + ")\">",
       {"img src " + name, "style= " + name}},
      {"<img srcset=\"\x8A\x9A.png 1x\">", {"srcset \x8A\x9A.png"}},
      {"<img src=\"картинка.png\">", {"img src картинка.png"}},
  });
}

TEST(HtmlReferencesTest, SrcsetCandidates) {
  struct Srcset {
    std::string srcset;
    std::vector<std::string_view> addresses;
  };
  const Srcset cases[] = {
      {"a.png", {"a.png"}},
      {" a.png 1x , b.png 2x ", {"a.png", "b.png"}},
      {"a.png,b.png", {"a.png,b.png"}},  // no blank: one address holding a comma
      {"a.png, b.png,", {"a.png", "b.png"}},
      {"a.png 1x,, ,b.png", {"a.png", "b.png"}},
      {"a.png (max-width: 1px, 2px) 1x, b.png", {"a.png", "b.png"}},
      {"", {}},
      {" , ", {}},
  };
  for (const Srcset& c : cases) EXPECT_EQ(SrcsetAddresses(c.srcset), c.addresses) << c.srcset;
}

}  // namespace
}  // namespace pagetally::refs
