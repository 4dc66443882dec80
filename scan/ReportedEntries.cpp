/*
 * Tells the found entries from the absent ones by reading the finished report's own lines back
 * against the entries, with the same absent words that the report uses for that language.
 */
#include "scan/ReportedEntries.h"

#include "scan/ReportTexts.h"

namespace pagetally::scan {

std::vector<bool> FoundEntries(const ScanFields& fields, const std::vector<std::string>& lines,
                               std::string_view lang) {
  std::vector<bool> found(static_cast<std::size_t>(fields.iSrc), false);
  const ReportTexts* texts = ReportTextsFor(lang);
  if (!texts) return found;
  for (std::size_t line = 0; line < found.size() && line < lines.size(); ++line) {
    const std::string& entry = fields.srcList[line + 1];
    const std::string& text = lines[line];
    // The sizes must add up, so that entry and absent words meet without overlap or gap: "a.gif"
    // in English gives 5 + 9 = 14 bytes.
    found[line] = !(text.size() == entry.size() + texts->absent.size() &&
                    text.ends_with(texts->absent) && text.starts_with(entry));
  }
  return found;
}

}  // namespace pagetally::scan
