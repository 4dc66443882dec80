// SPDX-License-Identifier: MIT
#pragma once

// File-name patterns: "*" stands for any run of characters, "?" for exactly one
// character (one code point of a UTF-8 name, one byte where a name is not UTF-8), and
// letters match by the same rule as plain names (NameFolding.h). Two endings follow the
// old desktop rules that documents and settings files were written for: a pattern ending
// in ".*" also matches names without any extension (so "*.*" matches every name), and a
// pattern ending in "." matches only names that hold no dot (so "*." lists the names
// without an extension).

#include <string>
#include <string_view>

namespace pagetally::fs {

bool HasWildcards(std::string_view text);

// A pattern prepared once for matching many names.
class Pattern {
 public:
  explicit Pattern(std::string_view pattern);
  // Whether the name whose compared form (CompareKey) is `nameKey` matches.
  bool MatchesKey(std::string_view nameKey) const;

 private:
  std::string key_;          // the compared form of the pattern, ending rule taken off
  bool orBareStem_ = false;  // "stem.*": a name without a dot may match "stem" alone
  bool noDot_ = false;       // "stem.": only names without a dot
};

}  // namespace pagetally::fs
