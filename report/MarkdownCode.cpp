// SPDX-License-Identifier: MIT
#include "report/MarkdownCode.h"

#include <algorithm>

#include "report/ByteText.h"

namespace pagetally::report {

// Makes the bytes visible, measures the longest run of backticks in that text, then escapes pipes
// and wraps the result, so the escaping cannot change the measured run.
std::string MarkdownCode(std::string_view bytes) {
  if (bytes.empty()) return "(empty)";
  std::string text = VisibleText(bytes);
  std::size_t longest = 0;
  std::size_t run = 0;
  for (const char c : text) {
    run = c == '`' ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  std::string escaped;
  for (const char c : text) {
    if (c == '|') escaped += '\\';
    escaped += c;
  }
  // With "a``b" the longest run is 2 and the fence is three backticks.
  const std::string fence(longest + 1, '`');
  const bool pad = escaped.front() == '`' || escaped.back() == '`' || escaped.front() == ' ' ||
                   escaped.back() == ' ';
  return fence + (pad ? " " : "") + escaped + (pad ? " " : "") + fence;
}

}  // namespace pagetally::report
