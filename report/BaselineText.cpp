// SPDX-License-Identifier: MIT
#include "report/BaselineText.h"

#include "scan/LanguageTable.h"

namespace pagetally::report {
namespace {

// Writes a baseline comparison as text, in the language that BaselineLines looks up in the word
// table. BaselineLines sets out the heading, totals, count and changes; Sizes joins the columns of
// one line, and ColumnChange writes a single column. An empty result from ColumnChange tells Sizes
// to leave that column out.
struct BaselineWords {
  std::string_view comparedWith;  // this, file, ":"
  std::string_view totalSize;     // "   ", this, change, bytes
  std::string_view entries;
  std::string_view pages;
  std::string_view bytes;
  std::string_view newWord;  // this, size
  std::string_view gone;
};

constexpr scan::LanguageTable<BaselineWords> kBaselineWords{
    .english = {"Compared with ", "Total size: ", "Entries: ", "Pages: ", " bytes", "new, ",
                "gone, "},
    .russian = {"В сравнении с ", "Общий размер: ", "Файлов: ", "Страниц: ", " байт", "новый, ",
                "удалён, "},
};

// The unit follows the raw figure alone: raw 300 to 420 with gzip 100 to 130 gives "300 -> 420
// (+120) bytes, gzip 100 -> 130 (+30)".
std::string Sizes(const ColumnSizes& before, const ColumnSizes& after, std::string_view bytes) {
  std::string line = ColumnChange(before.raw, after.raw, " -> ") + std::string(bytes);
  if (const std::string gzip = ColumnChange(before.gzip, after.gzip, " -> "); !gzip.empty()) {
    line += ", gzip " + gzip;
  }
  if (const std::string br = ColumnChange(before.br, after.br, " -> "); !br.empty()) {
    line += ", br " + br;
  }
  return line;
}

}  // namespace

std::string ColumnChange(const std::optional<std::uint64_t>& before,
                         const std::optional<std::uint64_t>& after, std::string_view arrow) {
  if (!before && !after) return {};
  if (!before) return std::to_string(*after);
  if (!after) return std::to_string(*before);
  // Both sides are known here, so Change has a value and may be dereferenced.
  return std::to_string(*before) + std::string(arrow) + std::to_string(*after) + " (" +
         SignedText(*Change(before, after)) + ")";
}

std::string BaselineLines(const BaselineComparison& comparison, std::string_view lang, bool site) {
  const BaselineWords& words = kBaselineWords.Of(lang);
  std::string text = std::string(words.comparedWith) + comparison.file + ":\n";
  text += "   " + std::string(words.totalSize) +
          Sizes(comparison.totalBefore, comparison.totalAfter, words.bytes) + "\n";
  text += "   " + std::string(site ? words.pages : words.entries) +
          std::to_string(comparison.countBefore) + " -> " + std::to_string(comparison.countAfter) +
          "\n";
  for (const SizeChange& change : comparison.changes) {
    // Stays empty for a changed item, whose line shows its sizes straight after the name; a new
    // one reads "a.js : new, 420 bytes".
    std::string kind;
    if (change.kind == SizeChange::Kind::New) kind = words.newWord;
    if (change.kind == SizeChange::Kind::Gone) kind = words.gone;
    // An entry absent on the side where it is has no size: its kind alone.
    const bool sized = change.before.raw || change.after.raw;
    // The words for new and gone end in ", " to lead into a size. Without a size those two bytes
    // are cut, leaving "new" or "gone"; the separator is ASCII, so the cut is right in Russian
    // too.
    if (!sized && kind.ends_with(", ")) kind.resize(kind.size() - 2);
    text += "   " + change.name + " : " + kind +
            (sized ? Sizes(change.before, change.after, words.bytes) : "") + "\n";
  }
  return text;
}

}  // namespace pagetally::report
