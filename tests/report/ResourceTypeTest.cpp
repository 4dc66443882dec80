// SPDX-License-Identifier: MIT
#include "report/ResourceType.h"

#include <gtest/gtest.h>

#include <string_view>

namespace pagetally::report {
namespace {

using namespace std::string_view_literals;
using Type = ResourceType;

TEST(ResourceTypeTest, RuleThenFirstBytesThenExtension) {
  struct Case {
    std::string_view rule;
    std::string_view bytes;
    std::string_view name;
    Type type;
  };
  const Case cases[] = {
      // The rule tells first, whatever the name or bytes say.
      {"document", "", "index.php", Type::Document},
      {"script src", "GIF89a", "app.gif", Type::Script},
      {"script import", "", "mod", Type::Script},
      {"script href", "", "svg-script", Type::Script},
      {"css @import", "", "theme.txt", Type::Stylesheet},
      {"srcset", "", "a.webp", Type::Image},
      {"css image-set()", "", "x", Type::Image},
      {"poster", "", "cover", Type::Image},
      {"source src", "", "film", Type::Media},
      // Rules that find many kinds leave it to the bytes.
      {"classic", "GIF89a\1\2", "logo.js", Type::Image},
      {"", "\x89PNG\r\n\x1a\n", "x.css", Type::Image},
      {"css url()", "wOF2\0\0"sv, "f", Type::Font},
      {"link href", "\0\1\0\0\0\x10"sv, "f.bin", Type::Font},
      {"style=", "RIFF\4\0\0\0WEBPVP8 "sv, "bg", Type::Image},
      {"", "RIFF\4\0\0\0WAVEfmt "sv, "s", Type::Media},
      {"",
       "\0\0\0\x18"
       "ftypmp42"sv,
       "v", Type::Media},
      {"",
       "\0\0\0\x1c"
       "ftypavif"sv,
       "p", Type::Image},
      {"", "ID3\3", "song", Type::Media},
      {"", "\xef\xbb\xbf  <!DOCTYPE HTML>", "page.txt", Type::Document},
      {"", "<html><head>", "frame", Type::Document},
      // Then the extension, in any case, without a query or fragment.
      {"classic", "", "CSS/SITE.CSS", Type::Stylesheet},
      {"", "body{}", "a/b.css?v=2", Type::Stylesheet},
      {"", "", "app.mjs#x", Type::Script},
      {"", "", "img\\Photo.JPEG", Type::Image},
      {"", "", "font.woff2", Type::Font},
      {"", "", "clip.webm", Type::Media},
      {"", "", "menu.htm", Type::Document},
      {"", "", "data.json", Type::Other},
      {"", "", "README", Type::Other},
      {"", "", "dir.v2/file", Type::Other},  // a dot in a folder is no extension
      {"", "", "", Type::Other},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResourceTypeKey(TypeOfResource(c.rule, c.bytes, c.name)), ResourceTypeKey(c.type))
        << c.rule << " | " << c.name;
  }
}

}  // namespace
}  // namespace pagetally::report
