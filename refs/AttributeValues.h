// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pagetally::refs {

// What the values of the attributes that decide a load mean to a browser.

bool IsAsciiSpace(char c);
// `text` without the blanks around it, ASCII letters lowered.
std::string LowerTrimmed(std::string_view text);

// Whether a <link> with this rel= loads a file into the page.
bool LinkLoadsAFile(std::string_view rel);

enum class ScriptKind { None, Classic, Module };
// What a browser makes of a <script> by its type= (or, without one, its language=), each
// null when the tag has none: a type it does not run is not loaded at all.
ScriptKind KindOfScript(const std::string* type, const std::string* language);

// The stylesheet that an <?xml-stylesheet ...?> links, from what stands between "<?" and
// ">" (at `offset` in the file): its href= when its type= is CSS or missing.
struct StylesheetLink {
  std::string href;
  std::size_t offset = 0;  // where the href's value starts
};
std::optional<StylesheetLink> XmlStylesheetLink(std::string_view text, std::size_t offset);

}  // namespace pagetally::refs
