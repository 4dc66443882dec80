// SPDX-License-Identifier: MIT
// PHP sources: the includes of literal paths, and the page a browser is sent around the
// code, each case a source, its includes as "rule path", and the page with "~" for each
// byte of code.
#include "refs/PhpSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pagetally::refs {
namespace {

TEST(PhpSourceTest, IncludesAndThePage) {
  struct Case {
    std::string source;
    std::vector<std::string> includes;
    std::string page;  // what is left of the source once its code is masked
  };
  const Case cases[] = {
      {"<p><?php include 'header.php'; ?></p>", {"php include header.php"}, "<p></p>"},
      {"<?php require_once(\"lib/db.php\");\nREQUIRE 'a.inc' ?>x",
       {"php require_once lib/db.php", "php require a.inc"},
       "x"},
      {"<?php include_once ( 'x.php' ) ; require(\"y.php\")?>",
       {"php include_once x.php", "php require y.php"},
       ""},
      // Paths that code computes, and words that are no statements, name nothing.
      {"<?php include $dir . '/a.php'; include 'b' . $ext; require \"$x.php\";"
       " $tpl->include('c.php'); Foo::require('d.php'); $include = 'e.php'; ?>",
       {},
       ""},
      // "?>" ends the code, except in a string or a block comment; a line comment ends at it.
      {"<?php $s = '?>'; /* ?> */ include 'f.php' // ?><img src=a.gif>",
       {"php include f.php"},
       "<img src=a.gif>"},
      {"<?php # ?>\n<?php include 'i.php'; // include 'no.php'\n?><i>",
       {"php include i.php"},
       "\n<i>"},
      {"<?php echo <<<EOT\n?> include 'no.php';\nEOT;\n?><b>", {}, "<b>"},
      // Short tags and the echo tag are code; an XML declaration is not.
      {"<?xml version=\"1.0\"?><? include 'g.php' ?><?= $v ?>",
       {"php include g.php"},
       "<?xml version=\"1.0\"?>"},
      // Code that runs to the end of the file.
      {"a<?php include 'h.php';", {"php include h.php"}, "a"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> includes;
    std::string page = PhpPage(c.source, [&](PhpInclude include) {
      includes.push_back(std::string(include.rule) + " " + include.path);
      EXPECT_EQ(c.source.substr(include.offset, include.path.size()), include.path);
    });
    EXPECT_EQ(page.size(), c.source.size()) << c.source;  // every byte keeps its place
    std::erase(page, '\0');
    EXPECT_EQ(includes, c.includes) << c.source;
    EXPECT_EQ(page, c.page) << c.source;
  }
}

}  // namespace
}  // namespace pagetally::refs
