// SPDX-License-Identifier: MIT
#include "report/FailureReasons.h"

#include "scan/LanguageTable.h"

namespace pagetally::report {
namespace {

// Puts failed verdicts into words, in English or Russian. FailureReasons goes through the verdicts
// in order and writes for each failed one a head, the summary from VerdictSummary and, where the
// summary does not say it all, indented item lines up to a cap. Sentences are joined from the
// fragments held here with figures set between them, so the blanks and commas at a fragment's ends
// are part of the output. No state is kept between calls; the word table is constant.
struct ReasonWords {
  std::string_view totalSize;  // budget of a document: this, figure, bytes, limit, figure, bytes
  std::string_view limit;
  std::string_view bytes;
  std::string_view pagesOver;  // budget of a site: this, limit, bytes, ": ", count
  std::string_view absent;     // this, count
  std::string_view audit;
  std::string_view more;  // "   ... ", this, count, moreEnd
  std::string_view moreEnd;
  std::string_view size;          // a budget file's size limit: this, figure, bytes, limit, ...
  std::string_view files;         // its count limit: this, figure, limit, figure
  std::string_view filesWord;     // a site page's count: figure, this, limit, figure
  std::string_view pagesOverOwn;  // a budget file on a site: this, count
  std::string_view growth;        // a document's growth: this, figure, bytes, limit, ...
  std::string_view pagesGrown;    // a site's: this, count
};

// The strings are matched to the fields of ReasonWords by position, so a field added or moved
// there must be added or moved in both lists. The Russian moreEnd is empty because its words all
// stand before the count, where English has "and 5 more".
constexpr scan::LanguageTable<ReasonWords> kReasonWords{
    .english = {"total size ", ", limit ", " bytes", "pages over the limit of ",
                "absent or unusable entries: ", "entries that work only where names are forgiven: ",
                "and ", " more", "size ", "files ", " files", "pages over their limit: ", "growth ",
                "pages grown past the limit: "},
    .russian = {"общий размер ", ", предел ", " байт", "страниц сверх предела в ",
                "отсутствующих или непригодных файлов: ",
                "имён, которые работают, только где их прощают: ", "и ещё ", "", "размер ",
                "файлов ", " файлов", "страниц сверх своего предела: ", "рост ",
                "страниц, выросших сверх предела: "},
};

// Nothing is put between `program` and the verdict's name, so `program` has to bring its own
// separator. The column is named for budgets alone, not for growth.
std::string Head(std::string_view program, const Verdict& verdict) {
  std::string head = std::string(program) + VerdictName(verdict);
  if (verdict.kind == CheckKind::Budget && verdict.column != transfer::SizeColumn::Raw) {
    head += " (" + std::string(transfer::SizeColumnKey(verdict.column)) + ")";
  }
  return head + ": ";
}

std::string ItemLine(const CheckFailure& failure, CheckKind kind, std::string_view resource,
                     bool counts, const ReasonWords& words) {
  std::string line = "   ";
  // Budget and growth items get here for a site only, since FailureReasons skips them for a
  // document. A growth item reads "   a.html: +500 bytes, limit 400 bytes".
  if (kind == CheckKind::Growth) {
    return line + failure.page + ": +" + std::to_string(failure.figure) + std::string(words.bytes) +
           std::string(words.limit) + std::to_string(failure.limit) + std::string(words.bytes);
  }
  if (kind == CheckKind::Budget) {
    line += (failure.page.empty() ? failure.entry : failure.page) + ": " +
            std::to_string(failure.figure) + std::string(counts ? words.filesWord : words.bytes);
    // With no resource one limit holds for the pages and the summary has already given it. A
    // resource budget leaves the limit out of the site summary, so it is written here: "   a.html:
    // 12 files, limit 10".
    if (!resource.empty()) {
      line += std::string(words.limit) + std::to_string(failure.limit) +
              std::string(counts ? std::string_view() : words.bytes);
    }
    return line;
  }
  // The page is left out when it is the file itself, which FailurePlace writes next. Otherwise a
  // line can read "   index.html: a.css:3:7: x.png (absent)".
  if (!failure.page.empty() && failure.page != failure.file) line += failure.page + ": ";
  line += FailurePlace(failure) + failure.entry.str();
  if (!failure.detail.empty()) line += " (" + failure.detail + ")";
  return line;
}

}  // namespace

std::string FailurePlace(const CheckFailure& failure) {
  if (failure.file.empty()) return {};
  std::string place = failure.file;
  if (failure.line > 0) place += ':' + std::to_string(failure.line);
  if (failure.line > 0 && failure.column > 0) place += ':' + std::to_string(failure.column);
  return place + ": ";
}

std::string VerdictSummary(const Verdict& verdict, std::string_view lang, bool site) {
  const ReasonWords& words = kReasonWords.Of(lang);
  // For budget and growth this figure counts pages when `site` is set; for a document it is bytes,
  // or files when verdict.counts is set.
  const std::string count = std::to_string(verdict.figure);
  // Budgets with a resource return inside this block, so the Budget case of the switch below sees
  // only those without one.
  if (verdict.kind == CheckKind::Budget && !verdict.resource.empty()) {
    if (site) return std::string(words.pagesOverOwn) + count;
    if (verdict.counts) {
      return std::string(words.files) + count + std::string(words.limit) +
             std::to_string(verdict.limit);
    }
    return std::string(words.size) + count + std::string(words.bytes) + std::string(words.limit) +
           std::to_string(verdict.limit) + std::string(words.bytes);
  }
  switch (verdict.kind) {
    case CheckKind::Budget:
      if (site) {
        return std::string(words.pagesOver) + std::to_string(verdict.limit) +
               std::string(words.bytes) + ": " + count;
      }
      return std::string(words.totalSize) + count + std::string(words.bytes) +
             std::string(words.limit) + std::to_string(verdict.limit) + std::string(words.bytes);
    case CheckKind::Absent:
      return std::string(words.absent) + count;
    case CheckKind::Audit:
      return std::string(words.audit) + count;
    case CheckKind::Growth:
      // The limit is left to the item lines, which give it beside each page's growth.
      if (site) return std::string(words.pagesGrown) + count;
      return std::string(words.growth) + count + std::string(words.bytes) +
             std::string(words.limit) + std::to_string(verdict.limit) + std::string(words.bytes);
  }
  return {};
}

std::string FailureReasons(const std::vector<Verdict>& verdicts, std::string_view lang, bool site,
                           std::string_view program) {
  const ReasonWords& words = kReasonWords.Of(lang);
  std::string text;
  for (const Verdict& verdict : verdicts) {
    if (!verdict.failed) continue;
    text += Head(program, verdict);
    text += VerdictSummary(verdict, lang, site);
    text += '\n';
    // A document over its budget is the one item; its line would say the figure again.
    if ((verdict.kind == CheckKind::Budget || verdict.kind == CheckKind::Growth) && !site) continue;
    for (std::size_t i = 0; i < verdict.failures.size() && i < kListedFailures; ++i) {
      text += ItemLine(verdict.failures[i], verdict.kind, verdict.resource, verdict.counts, words) +
              '\n';
    }
    // Three failures past the cap give "   ... and 3 more"; exactly kListedFailures of them give
    // no such line.
    if (verdict.failures.size() > kListedFailures) {
      text += "   ... " + std::string(words.more) +
              std::to_string(verdict.failures.size() - kListedFailures) +
              std::string(words.moreEnd) + '\n';
    }
  }
  return text;
}

}  // namespace pagetally::report
