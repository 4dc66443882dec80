// SPDX-License-Identifier: MIT
#include "cli/PathGlob.h"

#include <vector>

namespace pagetally::cli {
namespace {

// Empty components are kept: "a//b" gives "a", "" and "b", and an empty path gives one empty
// component. The parts are views into the caller's text, which must outlive them.
std::vector<std::string_view> Components(std::string_view path) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t slash = path.find('/');
    parts.push_back(path.substr(0, slash));
    if (slash == std::string_view::npos) return parts;
    path.remove_prefix(slash + 1);
  }
}

// One component against one pattern component, "*" and "?" within it.
bool ComponentMatches(std::string_view pattern, std::string_view name) {
  // On a mismatch the last "*" takes one character more and matching resumes behind it. For "a*bc"
  // against "abbc", the star first takes nothing, "c" fails on the second "b", then the star takes
  // one "b" and the rest fits.
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t star = std::string_view::npos;
  std::size_t resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool Matches(const std::vector<std::string_view>& pattern, std::size_t p,
             const std::vector<std::string_view>& path, std::size_t n) {
  if (p == pattern.size()) return n == path.size();
  if (pattern[p] == "**") {
    for (std::size_t skip = n; skip <= path.size(); ++skip) {
      if (Matches(pattern, p + 1, path, skip)) return true;
    }
    return false;
  }
  return n < path.size() && ComponentMatches(pattern[p], path[n]) &&
         Matches(pattern, p + 1, path, n + 1);
}

}  // namespace

bool PathGlobMatches(std::string_view pattern, std::string_view path) {
  return Matches(Components(pattern), 0, Components(path), 0);
}

}  // namespace pagetally::cli
