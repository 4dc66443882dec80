// SPDX-License-Identifier: MIT
#pragma once

// Parameterised tests print their case into the CTest test name; keep that name to plain
// ASCII without quotes, brackets or backslashes, which the test registration and shells
// would take apart. Other bytes become "~".

#include <string>
#include <string_view>

namespace pagetally::testsupport {

inline std::string PrintableName(std::string_view text) {
  std::string name;
  for (const char c : text) {
    const bool plain = c > ' ' && c < 127 && c != '\'' && c != '"' && c != '\\' && c != '[' &&
                       c != ']' && c != '$' && c != ';' && c != '#';
    name += plain ? c : '~';
  }
  return name.empty() ? std::string("(empty)") : name;
}

}  // namespace pagetally::testsupport
