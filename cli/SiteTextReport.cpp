/*
 * Writes the site report as plain text in English or Russian. WriteSiteText picks a table of words
 * once and passes it to the helpers that build the lines: every page in full, the count, the first
 * pages of the model as the heaviest, the shared files and, when the budget fails, the pages over
 * it. It relies on the model's order, heaviest first, and sorts nothing itself.
 */
#include <ostream>
#include <string>

#include "cli/SiteReportFormats.h"
#include "scan/NumberText.h"

namespace pagetally::cli {
namespace {

// The words of the site report in one language.
struct SiteTexts {
  std::string_view separator;  // page, this, entries, files, absent, absent words, bytes
  std::string_view files;
  std::string_view absent;
  std::string_view bytes;
  std::string_view gzip;  // ", gzip", then the number text
  std::string_view br;
  std::string_view classic;   // ", classic rules", then the number text
  std::string_view listFull;  // the page's work list was full
  std::string_view pageCount;
  std::string_view heaviest;
  std::string_view shared;
  std::string_view pagesWord;   // shared file, separator, count, this, length, bytes
  std::string_view overBudget;  // this, budget, bytes, count, pages
  std::string_view pages;
};

// Filled by position: a string added or moved in SiteTexts must be added or moved at the same
// place in both tables. A missing last one would still compile and be empty.
constexpr SiteTexts kEnglish{" : ",
                             " files,",
                             " absent,",
                             " bytes",
                             ", gzip",
                             ", br",
                             ", classic rules",
                             ", list full",
                             "Pages: ",
                             "Heaviest pages:",
                             "Files most pages pull in:",
                             " pages,",
                             "Over the budget of",
                             " pages"};
constexpr SiteTexts kRussian{" : ",
                             " файлов,",
                             " отсутствует,",
                             " байт",
                             ", gzip",
                             ", br",
                             ", по классическим правилам",
                             ", список полон",
                             "Страниц: ",
                             "Самые тяжёлые страницы:",
                             "Файлы, которые подключает больше всего страниц:",
                             " страниц,",
                             "Сверх бюджета в",
                             " страниц"};

// The name must match exactly; any other one, an empty one included, gives English. The tables are
// constants, so the reference stays valid.
const SiteTexts& SiteTextsFor(std::string_view lang) {
  return lang == "Russian" ? kRussian : kEnglish;
}

std::string PageLine(const site::SitePage& page, const SiteTexts& words) {
  std::string line = page.document->shown;
  line += words.separator;
  line += scan::IntegerText(page.entries);
  line += words.files;
  line += scan::IntegerText(page.absent);
  line += words.absent;
  line += scan::IntegerText(page.total);
  line += words.bytes;
  // The optional totals add their words only when they were taken.
  if (page.gzipTotal) line += std::string(words.gzip) + scan::IntegerText(*page.gzipTotal);
  if (page.brTotal) line += std::string(words.br) + scan::IntegerText(*page.brTotal);
  if (page.classicTotal) {
    line += std::string(words.classic) + scan::IntegerText(*page.classicTotal);
  }
  if (page.turnedAway > 0) line += words.listFull;
  return line;
}

// The caller passes the total, since the heaviest pages show page.total while the pages over the
// budget show the column that the budget is set on.
std::string TotalLine(const site::SitePage& page, std::uint64_t total, const SiteTexts& words) {
  return "   " + page.document->shown + std::string(words.separator) + scan::IntegerText(total) +
         std::string(words.bytes);
}

}  // namespace

void WriteSiteText(const SiteReportModel& model, std::string_view lang, std::ostream& out) {
  const SiteTexts& words = SiteTextsFor(lang);
  for (const site::SitePage& page : model.pages) out << PageLine(page, words) << '\n';
  out << words.pageCount << scan::IntegerText(static_cast<std::uint64_t>(model.pages.size()))
      << '\n';
  if (!model.pages.empty()) {
    out << words.heaviest << '\n';
    // Stops at kSiteListedPages or after the last page, whichever comes first.
    for (std::size_t i = 0; i < model.pages.size() && i < kSiteListedPages; ++i) {
      out << TotalLine(model.pages[i], model.pages[i].total, words) << '\n';
    }
  }
  if (!model.shared.empty()) {
    out << words.shared << '\n';
    for (const SiteSharedFile& file : model.shared) {
      out << "   " << file.shown << words.separator
          << scan::IntegerText(static_cast<std::uint64_t>(file.pages)) << words.pagesWord
          << scan::IntegerText(file.length) << words.bytes << '\n';
    }
  }
  // Must be true only when a budget is set, as the optional is read below without a check.
  if (model.BudgetFails()) {
    const SiteBudget& budget = *model.budget;
    out << words.overBudget << scan::IntegerText(budget.bytes) << words.bytes << ':'
        << scan::IntegerText(static_cast<std::uint64_t>(budget.over)) << words.pages << '\n';
    // Every page is tested, with no limit on the number listed. The count above comes from the
    // same Fails test in BuildSiteReportModel, so the two agree.
    for (const site::SitePage& page : model.pages) {
      if (budget.Fails(page)) {
        out << TotalLine(page, site::PageTotal(page, budget.column), words) << '\n';
      }
    }
  }
}

}  // namespace pagetally::cli
