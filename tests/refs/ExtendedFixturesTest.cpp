// SPDX-License-Identifier: MIT
// The extended rules on small sites written as real sites write them, one construct each:
// every entry with its state, rule, line and column. For each reference the test also
// reads the line itself, as grep -n numbers it (lines end at LF, a CR before it dropped),
// and checks that the reference as written starts at that column.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/fs/NameFolding.h"
#include "refs/ConfiguredScan.h"
#include "scan/VectorResultList.h"
#include "tests/support/TempTree.h"

namespace pagetally::refs {
namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// One expected or actual entry of a scan, flattened to plain values so that whole lists can be
// compared at once and printed on failure.
struct Row {
  // The path from the page's folder. A file named by another file keeps that file's folder in
  // front, as in "../assets/../img/bg.png"; an external address stays whole.
  std::string entry;
  std::string state;
  std::string rule;
  std::uint64_t line = 0;
  // Counted from 1 in characters, and points at the address itself, past any opening quote.
  std::uint64_t column = 0;
  friend bool operator==(const Row&, const Row&) = default;
};

// gtest finds this by argument-dependent lookup when it prints rows that differ, so it has to stay
// in the namespace of Row.
std::ostream& operator<<(std::ostream& out, const Row& row) {
  return out << row.entry << " " << row.state << " [" << row.rule << "] " << row.line << ":"
             << row.column;
}

// A small site, the document to scan in it and the entries the scan must list, in order.
struct Fixture {
  const char* construct;
  Files files;            // the first is the document
  std::vector<Row> rows;  // the entries after the document
  // Empty makes the page's own folder the root. Otherwise it must be a leading part of the
  // document's folder and shorter than it, since the test cuts it off together with the slash
  // after it.
  const char* root = "";  // --root, relative to the site folder's parent
};

// Line `line` of `bytes` as grep -n numbers lines, without its CR.
std::string GrepLine(const std::string& bytes, std::uint64_t line) {
  std::size_t at = 0;
  for (std::uint64_t n = 1; n < line; ++n) {
    at = bytes.find('\n', at);
    // A line past the end gives an empty text, so a reference reported there fails the column
    // check instead of reading out of range.
    if (at == std::string::npos) return {};
    ++at;
  }
  // On a last line without LF, find returns npos and the count stays huge; substr cuts it to what
  // is left.
  std::string text = bytes.substr(at, bytes.find('\n', at) - at);
  if (text.ends_with('\r')) text.pop_back();
  return text;
}

// The bytes of `text` from the 1-based character `column` on.
std::string FromColumn(const std::string& text, std::uint64_t column) {
  // Decided for the whole line: text that is not valid UTF-8 counts each byte as one character, as
  // an 8-bit page needs.
  const bool utf8 = fs::IsValidUtf8(text);
  std::size_t at = 0;
  // Each step passes one lead byte and then its continuation bytes, those of the form 10xxxxxx. In
  // the line that starts with "<p>Картинка: <img src=", column 24 is byte offset 31, because eight
  // of the 23 characters passed take two bytes.
  for (std::uint64_t c = 1; c < column && at < text.size(); ++c) {
    ++at;
    while (utf8 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  }
  // The loop stops at the end of the text, so a column too far right gives an empty string and
  // substr cannot throw.
  return text.substr(at);
}

// Each fixture is written to disk, scanned with the extended rules, and checked twice: the
// position of references against the bytes of the file that holds them, then the whole list
// against the expected rows. The first check catches a wrong line or column even where the table
// has the same mistake.
TEST(ExtendedFixturesTest, OneSitePerConstruct) {
  const Fixture fixtures[] = {
      {"FrontPage page, CR LF, escapes and a body background",
       {{"site/index.htm",
         "<html>\r\n<body background=\"images/bg.gif\">\r\n"
         "<p><img border=\"0\" src=\"images/my%20pic.gif\" width=\"88\" height=\"31\"></p>\r\n"
         "</body></html>\r\n"},
        {"site/images/bg.gif", "GIF89a"},
        {"site/images/my pic.gif", "GIF89a!"}},
       {{"images/bg.gif", "found", "background=", 2, 19},
        {"images/my pic.gif", "found", "img src", 3, 25}}},
      {"queries, fragments and parentheses in names",
       {{"site/index.html",
         "<link rel=\"stylesheet\" type=\"text/css\" href=\"s.css?v=3\">\n"
         "<img src=\"a.gif#top\"><img src=\"fon(1).gif\">\n"},
        {"site/s.css", "p{}"},
        {"site/a.gif", "a"},
        {"site/fon(1).gif", "f"}},
       {{"s.css", "found", "link href", 1, 46},
        {"a.gif", "found", "img src", 2, 11},
        {"fon(1).gif", "found", "img src", 2, 32}}},
      {"comments, bogus comments and script text name nothing",
       {{"site/index.html",
         "<!-- <img src=\"old.gif\"> -->\n<!img src=\"bogus.gif\">\n"
         "<script>var b=new Image();b.src=a.url;document.write('<img src=\"w.gif\">')</script>\n"
         "<template><img src=\"t.gif\"></template><noscript><img src=\"n.gif\"></noscript>\n"
         "<img src=\"real.gif\">\n"},
        {"site/real.gif", "r"}},
       {{"real.gif", "found", "img src", 5, 11}}},
      {"addresses off this disk",
       {{"site/index.html",
         "<a href=\"mailto:me@example.org\">mail</a>\n"
         "<img src=\"http://www.example.com/counter.gif\">\n"
         "<script src=\"//ajax.googleapis.com/jquery.js\"></script>\n"
         "<embed src=\"ftp://ftp.example.org/tune.mid\">\n"}},
       {{"http://www.example.com/counter.gif", "external", "img src", 2, 11},
        {"//ajax.googleapis.com/jquery.js", "external", "script src", 3, 14},
        {"ftp://ftp.example.org/tune.mid", "external", "embed src", 4, 13}}},
      {"root-relative addresses from --root, and a base",
       {{"site/news/a.html",
         "<link rel=stylesheet href=\"/assets/site.css\">\n"
         "<base href=\"/img/\">\n<img src=\"logo.gif\">\n"},
        {"site/assets/site.css", "body{background:url(/img/bg.png)}"},
        {"site/img/logo.gif", "L"},
        {"site/img/bg.png", "B"}},
       {{"../assets/site.css", "found", "link href", 1, 28},
        {"../img/logo.gif", "found", "img src", 3, 11},
        {"../assets/../img/bg.png", "found", "css url()", 1, 21}},
       "site"},
      {"without --root, the page's folder is the root, and \"..\" still leads above it",
       {{"site/news/a.html", "<img src=\"../img/a.gif\"><img src=\"/logo.gif\">\n"},
        {"site/img/a.gif", "A"},
        {"site/news/logo.gif", "L"}},
       {{"../img/a.gif", "found", "img src", 1, 11}, {"logo.gif", "found", "img src", 1, 35}}},
      {"a backslash, read as a slash",
       {{"site/index.html", "<img src=\"images\\logo.gif\">\n"}, {"site/images/logo.gif", "L"}},
       {{"images/logo.gif", "found", "img src", 1, 11}}},
      {"PHP includes and the page around the code",
       {{"site/valid_users.php",
         "<?php\nsession_start();\n" + std::string(24, '\n') +
             "include(\"header.php\");\n?>\n<img src=\"<?php echo $pic ?>.gif\">"
             "<img src=\"logo.gif\">\n"},
        {"site/header.php", "<?php require_once 'lib/db.inc'; ?><link rel=stylesheet href=h.css>"},
        {"site/lib/db.inc", "<?php // db ?>"},
        {"site/h.css", "h"},
        {"site/logo.gif", "L"}},
       {{"header.php", "found", "php include", 27, 10},
        {"logo.gif", "found", "img src", 29, 45},
        {"lib/db.inc", "found", "php require_once", 1, 21},
        {"h.css", "found", "link href", 1, 62}}},
      {"an included file's addresses are its page's",
       {{"site/index.php", "<?php include 'include/header.php'; ?>\n<p>Home</p>\n"},
        {"site/include/header.php",
         "<link rel=\"shortcut icon\" href=\"favicon.png\">\n"
         "<?php include('include/menu.php') ?>\n"},
        {"site/include/menu.php", "<a href=\"index.php\">Home</a><img src=\"img/m.gif\">\n"},
        {"site/favicon.png", "P"},
        {"site/img/m.gif", "M"}},
       {{"include/header.php", "found", "php include", 1, 16},
        {"include/../favicon.png", "found", "link href", 1, 33},
        {"include/../include/menu.php", "found", "php include", 2, 16},
        {"include/../include/../img/m.gif", "found", "img src", 1, 39}}},
      {"today's forms",
       {{"site/index.html",
         "<picture><source srcset=\"p.webp\" type=\"image/webp\"><img src=\"p.jpg\""
         " srcset=\"p@2x.jpg 2x\"></picture>\n"
         "<video poster=\"v.jpg\"><source src=\"v.mp4\"><track src=\"v.vtt\"></video>\n"
         "<iframe src=\"f.html\"></iframe><object data=\"o.swf\"></object>"
         "<input type=\"image\" src=\"go.gif\">\n"
         "<style>@import url(\"s.css\");</style>\n"
         "<script type=\"module\">import {x} from './m.js';</script>\n"},
        {"site/s.css", ".a{background:image-set(\"i.png\" 1x)}"},
        {"site/f.html", "<img src=\"in-frame.gif\">"}},
       {{"p.webp", "absent", "source srcset", 1, 26},
        {"p.jpg", "absent", "img src", 1, 62},
        {"p@2x.jpg", "absent", "srcset", 1, 77},
        {"v.jpg", "absent", "poster", 2, 16},
        {"v.mp4", "absent", "source src", 2, 36},
        {"v.vtt", "absent", "track src", 2, 55},
        {"f.html", "found", "iframe src", 3, 14},
        {"o.swf", "absent", "object data", 3, 45},
        {"go.gif", "absent", "input src", 3, 86},
        {"s.css", "found", "css @import", 4, 21},
        {"m.js", "absent", "script import", 5, 40},
        {"in-frame.gif", "absent", "img src", 1, 11},
        {"i.png", "absent", "css image-set()", 1, 26}}},
      {"SVG in a page; SVG files that load as documents are read, pictures are not",
       {{"site/index.html",
         "<svg><image xlink:href=\"img/photo.jpg\"/><use href=\"icons.svg#home\"/>"
         "<use href=\"#home\"/>\n"
         "<style>.a{background:url(img/tile.png)}</style></svg>\n"
         "<img src=\"logo.svg\"><object data=\"chart.svg\"></object>\n"},
        {"site/icons.svg",
         "<svg xmlns=\"http://www.w3.org/2000/svg\">\n<symbol id=\"home\">"
         "<image href=\"img/house.png\"/></symbol></svg>\n"},
        {"site/logo.svg", "<svg><image href=\"never-loaded.png\"/></svg>"},
        {"site/chart.svg",
         "<?xml version=\"1.0\"?>\n<?xml-stylesheet type=\"text/css\" href=\"pi.css\"?>\n"
         "<svg xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n"
         "<style><![CDATA[@import url(chart.css);]]></style>\n"
         "<p><image xlink:href=\"bars.png\"/></p></svg>\n"},
        {"site/chart.css", "svg{}"},
        {"site/pi.css", "svg{background:url(pi.png)}"},
        {"site/img/photo.jpg", "J"},
        {"site/img/house.png", "H"}},
       {{"img/photo.jpg", "found", "image href", 1, 25},
        {"icons.svg", "found", "use href", 1, 52},
        {"img/tile.png", "absent", "<style>", 2, 26},
        {"logo.svg", "found", "img src", 3, 11},
        {"chart.svg", "found", "object data", 3, 35},
        {"img/house.png", "found", "image href", 2, 32},
        {"pi.css", "found", "xml-stylesheet", 2, 40},
        {"chart.css", "found", "css @import", 4, 29},
        {"bars.png", "absent", "image href", 5, 23},
        {"pi.png", "absent", "css url()", 1, 20}}},
      {"columns count characters; a lone CR ends a line",
       {{"site/index.html", "<p>Картинка: <img src=\"к.gif\">\r<img src=\"b.gif\">"},
        {"site/к.gif", "k"},
        {"site/b.gif", "b"}},
       {{"к.gif", "found", "img src", 1, 24}, {"b.gif", "found", "img src", 2, 11}}},
  };
  for (const Fixture& f : fixtures) {
    // A new tree for each fixture, since many reuse names such as site/index.html and a left-over
    // file would turn "absent" into "found".
    testsupport::TempTree tree;
    for (const auto& [name, bytes] : f.files) tree.WriteFile(name, bytes);
    const std::string document = f.files[0].first;
    // Everything before the last slash: "site/news/a.html" gives "site/news". The document name
    // must therefore contain a folder.
    const std::string folder = document.substr(0, document.rfind('/'));
    const auto fileSystem = testsupport::MakeFileSystem(tree, folder);
    ScanSetup setup;
    setup.extendedRules = true;
    setup.detail = true;
    if (*f.root) {
      // Leaves the document's folder as seen from the root: with root "site" and folder
      // "site/news", dropping five characters leaves "news", and the slash marks it as a folder.
      setup.documentFolder = FolderOfPath(folder.substr(std::string(f.root).size() + 1) + "/");
    } else {  // as pagetally-report takes a document's own folder for the root
      // Both get the same folder, so "/logo.gif" on site/news/a.html means site/news/logo.gif.
      setup.documentFolder = setup.rootFolder = FoldersOfDrivePath(fileSystem->CurrentDirectory());
    }
    // Built once the setup is complete, and kept alive to the end of the loop body because the
    // records are read from it after the scan.
    ConfiguredScan scan(*fileSystem, setup);
    scan::VectorResultList results;
    // Passes the bare file name, such as "index.html"; the folder goes separately as the current
    // directory.
    scan.ScanSize(fileSystem->CurrentDirectory(), "English", document.substr(folder.size() + 1),
                  results);
    std::vector<Row> rows;
    // The first record is the document itself, which the expected rows leave out.
    for (const scan::EntryRecord& record : scan.Scan().Records().subspan(1)) {
      // The texts are copied into strings, so the rows do not depend on the scan's storage.
      rows.push_back({std::string(record.entry), std::string(scan::StateKey(record.state)),
                      std::string(record.rule), record.line, record.column});
      // grep -n's line (where no lone CR ends one), at the column, starts with the reference.
      const scan::EntryRecord& referrer = scan.Scan().Record(record.referrer);
      // An entry is a path from the page's folder, so putting that folder in front gives the name
      // used in the fixture: "site" and "s.css" make "site/s.css".
      const std::string referrerName = folder + "/" + std::string(referrer.entry);
      for (const auto& [name, bytes] : f.files) {
        if (name != referrerName || bytes.find("\r<") != std::string::npos) continue;
        EXPECT_TRUE(
            FromColumn(GrepLine(bytes, record.line), record.column).starts_with(record.Written()))
            << f.construct << ": " << record.entry << " at " << record.line << ":" << record.column
            << " in " << GrepLine(bytes, record.line);
      }
    }
    // Comparing whole lists also catches missing, extra and reordered entries. A failure does not
    // stop the loop, and the construct tells which site it belongs to.
    EXPECT_EQ(rows, f.rows) << f.construct;
  }
}

}  // namespace
}  // namespace pagetally::refs
