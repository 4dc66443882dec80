// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string_view>

namespace pagetally::scan {

// One reference that a scanner found in a file, with what is known of it there. The views
// last for the call that passes it on.
struct Reference {
  // What the entry continues with: the bytes between the opening and the delimiter for the
  // classic rules, the path part of an address for the extended ones. It may be empty.
  std::string_view text;
  // The reference as the file wrote it, where that differs from `text` (a query, a
  // fragment, escapes); empty when it is `text`.
  std::string_view written;
  // The rule that found it (refs/ReferenceRules.h); empty for the classic rules.
  std::string_view rule;
  // 1-based line and column of the reference in its file, each 0 when the sink did not ask
  // for positions. The classic rules give the line of the token, lines ending at CR LF or
  // at a lone CR, and no column.
  std::uint64_t line = 0;
  std::uint64_t column = 0;
  // It names something off this disk (an address with a scheme or a host): the entry is
  // listed, never looked up and never weighed.
  bool external = false;
  // It is a link (<a href>, <area href>) that the audit checks, not part of the document.
  bool link = false;

  std::string_view Written() const { return written.empty() ? text : written; }
};

}  // namespace pagetally::scan
