// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace pagetally::cli {

// Whether the "/"-separated `path` matches the glob `pattern` as a whole: "*" any run of
// characters within one component, "?" one character, and a component "**" any number of
// components, none included ("**/_vti_cnf/**", "drafts/*.html").
bool PathGlobMatches(std::string_view pattern, std::string_view path);

}  // namespace pagetally::cli
