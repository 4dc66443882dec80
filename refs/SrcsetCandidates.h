// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string_view>

#include "refs/AttributeValues.h"

namespace pagetally::refs {

// Calls `each` with the address of each candidate of a srcset, in order, as the value holds
// them: a walk, so that a value of millions of candidates holds none of them at once.
template <typename Each>
void ForEachSrcsetAddress(std::string_view srcset, Each each) {
  // The candidate splitting of the HTML standard: an address runs to the next blank; a
  // comma that ends it ends the candidate, otherwise its descriptors run to the next comma
  // outside parentheses.
  std::size_t at = 0;
  while (at < srcset.size()) {
    while (at < srcset.size() && (IsAsciiSpace(srcset[at]) || srcset[at] == ',')) ++at;
    if (at >= srcset.size()) break;
    std::size_t end = at;
    while (end < srcset.size() && !IsAsciiSpace(srcset[end])) ++end;
    std::string_view address = srcset.substr(at, end - at);
    at = end;
    if (address.ends_with(',')) {
      while (address.ends_with(',')) address.remove_suffix(1);
    } else {
      int depth = 0;
      while (at < srcset.size() && (srcset[at] != ',' || depth > 0)) {
        if (srcset[at] == '(') ++depth;
        if (srcset[at] == ')' && depth > 0) --depth;
        ++at;
      }
    }
    if (!address.empty()) each(address);
  }
}

}  // namespace pagetally::refs
