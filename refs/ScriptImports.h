// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace pagetally::refs {

// The module specifiers that `script` (JavaScript) imports by address, in the order they
// stand: import ... from "./a.js", import "/b.js", import("../c.js"), export ... from
// "https://cdn/d.js". Bare names ("lodash") name packages, which only an import map turns
// into addresses, and are left out, as are specifiers in comments and in other strings.
// Only string literals count: an import whose specifier is computed names no file that can
// be known.
struct ScriptImport {
  std::string specifier;
  std::size_t offset = 0;  // where its string starts in the script
};
void ScriptImports(std::string_view script, const std::function<void(ScriptImport)>& found);

}  // namespace pagetally::refs
