#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pagetally::refs {

// The module specifiers that `script` (JavaScript) imports from plain relative paths, in
// the order they stand: import ... from "./a.js", import "./b.js", import("../c.js"),
// export ... from "./d.js". Bare names ("lodash") name packages, not files, and are left
// out, as are specifiers in comments and in other strings. Only string literals count: an
// import whose specifier is computed names no file that can be known.
std::vector<std::string> ScriptImports(std::string_view script);

}  // namespace pagetally::refs
