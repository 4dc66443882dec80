// SPDX-License-Identifier: MIT
#include "refs/HtmlReferences.h"

#include <gtest/gtest.h>

namespace pagetally::refs {
namespace {

std::vector<std::string> Found(std::string_view html) {
  std::vector<std::string> found;
  for (const RuleReference& reference : HtmlReferences(html)) {
    found.push_back(std::string(reference.rule) + " " + reference.address);
  }
  return found;
}

TEST(HtmlReferencesTest, TableOfCases) {
  struct Case {
    std::string html;
    std::vector<std::string> found;
  };
  const Case cases[] = {
      // <link> that loads something, and only that.
      {"<link rel=stylesheet href=a.css><link rel='shortcut icon' href=f.ico>"
       "<link rel=preload href=font.woff2 as=font><link rel=modulepreload href=m.js>"
       "<link rel=manifest href=app.webmanifest><link rel=apple-touch-icon href=t.png>",
       {"link href a.css", "link href f.ico", "link href font.woff2", "link href m.js",
        "link href app.webmanifest", "link href t.png"}},
      {"<link rel=canonical href=x.html><link rel=alternate href=y.html>"
       "<link rel=dns-prefetch href=//cdn><link href=no-rel.css><LINK REL=STYLESHEET HREF=B.CSS>",
       {"link href B.CSS"}},
      // Never <a href>.
      {"<a href=page.html>x</a><area href=map.html>", {}},
      // srcset: every candidate, with and without descriptors.
      {"<img src=a.gif srcset=\"s1.png 1x, s2.png 2x,s3.png 3x\">",
       {"srcset s1.png", "srcset s2.png", "srcset s3.png"}},
      {"<img srcset=\"w480.jpg 480w,w800.jpg 800w\" sizes=\"(max-width: 600px) 480px\">",
       {"srcset w480.jpg", "srcset w800.jpg"}},
      {"<picture><source srcset=\"p.avif\" type=image/avif><source srcset=\"p.webp 1x\"></picture>",
       {"source srcset p.avif", "source srcset p.webp"}},
      {"<video poster=poster.jpg><source src=clip.webm><source src=clip.mp4></video>",
       {"poster poster.jpg", "source src clip.webm", "source src clip.mp4"}},
      {"<audio><source src=s.ogg></audio>", {"source src s.ogg"}},
      // Scripts: src=, and the plain relative imports of inline ones.
      {"<script src=app.js></script><script type=module>import './m.js'; import 'pkg';</script>",
       {"script src app.js", "script import ./m.js"}},
      // Styles: blocks and attributes, relative to the page that holds them.
      {"<style>/* .a{background:url(old.png)} */ .b{background:url(b.png),url(c.png)}"
       "@import 'i.css';</style>",
       {"<style> b.png", "<style> c.png", "<style> i.css"}},
      {"<div style=\"background:url('d.png')\"><p style=\"color:red\">x</p></div>",
       {"style= d.png"}},
      // Comments are no references.
      {"<!-- <link rel=stylesheet href=gone.css> <img srcset=gone.png> -->", {}},
      // Entities in attributes are decoded, as a browser reads them.
      {"<img srcset=\"a&amp;b.png 1x\">", {"srcset a&b.png"}},
      // Document order, head and body, whatever the markup's faults.
      {"<body><img srcset=one.png><head><link rel=stylesheet href=late.css></head>",
       {"srcset one.png", "link href late.css"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Found(c.html), c.found) << c.html;
}

TEST(HtmlReferencesTest, EightBitNamesKeepTheirBytes) {
  // windows-1251 "картинка.png", which is no UTF-8.
  const std::string name = "\xEA\xE0\xF0\xF2\xE8\xED\xEA\xE0.png";
  EXPECT_EQ(Found("<img srcset=\"" + name + " 2x\"><div style=\"background:url(" + name + ")\">"),
            (std::vector<std::string>{"srcset " + name, "style= " + name}));
  // windows-1251 letters from 0x80 to 0x9F ("Љљ"), where Latin-1 has controls.
  EXPECT_EQ(Found("<img srcset=\"\x8A\x9A.png 1x\"><p style='background:url(\x80.gif)'>"),
            (std::vector<std::string>{"srcset \x8A\x9A.png", "style= \x80.gif"}));
  // Nor is an encoded surrogate, which a lenient check would let through to be replaced.
  EXPECT_EQ(Found("<img srcset=\"\xED\xA0\x80.png\">"),
            (std::vector<std::string>{"srcset \xED\xA0\x80.png"}));
  // UTF-8 names pass as they are.
  EXPECT_EQ(Found("<img srcset=\"картинка.png\">"),
            (std::vector<std::string>{"srcset картинка.png"}));
}

TEST(HtmlReferencesTest, EachReferenceIsPlacedWhereItStands) {
  using namespace std::string_literals;
  struct Case {
    std::string html;
    std::string at;  // the text that the first reference's offset points to
  };
  const Case cases[] = {
      // Styles and scripts are placed at their token, a NUL before them (which the parser
      // turns into three bytes of its own text) notwithstanding.
      {"<style>\0 a{background:url(x.png)}</style>"s, "url(x.png)"},
      {"<script type=module>\0\0 import './m.js'</script>"s, "'./m.js'"},
      // Attributes at their value's start, its quote included.
      {"<img\r\nsrcset=\"a.png 1x, b.png 2x\">"s, "\"a.png 1x"},
      {"<link rel=icon href='f.ico'>"s, "'f.ico'"},
      // 8-bit bytes before a reference count once each.
      {"<p>\xE0\xE1\xE2</p><style>p{background:url(\xE7.png)}</style>"s, "url(\xE7.png)"},
      // A value left empty is placed within the text.
      {"<link rel=stylesheet href>"s, ""},
  };
  for (const Case& c : cases) {
    const std::vector<RuleReference> found = HtmlReferences(c.html);
    ASSERT_FALSE(found.empty()) << c.html;
    EXPECT_LE(found[0].offset, c.html.size()) << c.html;
    if (!c.at.empty()) {
      EXPECT_EQ(c.html.substr(found[0].offset, c.at.size()), c.at) << c.html;
    }
  }
}

TEST(HtmlReferencesTest, SrcsetCandidates) {
  struct Case {
    std::string srcset;
    std::vector<std::string> addresses;
  };
  const Case cases[] = {
      {"a.png", {"a.png"}},
      {" a.png 1x , b.png 2x ", {"a.png", "b.png"}},
      {"a.png,b.png", {"a.png,b.png"}},  // no blank: one address holding a comma
      {"a.png, b.png,", {"a.png", "b.png"}},
      {"a.png 1x,, ,b.png", {"a.png", "b.png"}},
      {"a.png (max-width: 1px, 2px) 1x, b.png", {"a.png", "b.png"}},
      {"", {}},
      {" , ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SrcsetAddresses(c.srcset), c.addresses) << c.srcset;
}

}  // namespace
}  // namespace pagetally::refs
