// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pagetally::refs {

// The module specifiers that `script` (JavaScript) imports from plain relative paths, in
// the order they stand: import ... from "./a.js", import "./b.js", import("../c.js"),
// export ... from "./d.js". Bare names ("lodash") name packages, not files, and are left
// out, as are specifiers in comments and in other strings. Only string literals count: an
// import whose specifier is computed names no file that can be known.
struct ScriptImport {
  std::string specifier;
  std::size_t offset = 0;  // where its string starts in the script
};
std::vector<ScriptImport> ScriptImports(std::string_view script);

}  // namespace pagetally::refs
