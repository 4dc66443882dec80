#pragma once

// File-name patterns: "*" stands for any run of characters, "?" for exactly one
// character (one code point of a UTF-8 name, one byte where a name is not UTF-8), and
// letters match without regard to case. Two endings follow the old desktop rules that
// documents and settings files were written for: a pattern ending in ".*" also matches
// names without any extension (so "*.*" matches every name), and a pattern ending in "."
// matches only names that hold no dot (so "*." lists the names without an extension).

#include <string_view>

namespace pagetally::fs {

bool HasWildcards(std::string_view text);

bool MatchesPattern(std::string_view name, std::string_view pattern);

}  // namespace pagetally::fs
