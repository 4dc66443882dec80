// SPDX-License-Identifier: MIT
#include "report/TextWords.h"

namespace pagetally::report {

// Holds the English and Russian wording that the text report joins to numbers and paths. The
// writer picks a language with Of(report.lang) and appends the pieces unchanged, so a string's
// spaces and punctuation are part of the output. Strings bind to struct fields by position, so
// both languages must keep the header's field order. The header's extern declarations give these
// constexpr tables external linkage.
constexpr scan::LanguageTable<ColumnWords> kColumnWords{
    .english = {", gzip", ", br", ", already compressed", " (not readable)",
                "Total size gzip: ", "Total size br: "},
    .russian = {", gzip", ", br", ", уже сжат", " (не читается)",
                "Общий размер gzip: ", "Общий размер br: "},
};

// The two totals take their unit from the scan's texts; the address count brings its own noun.
constexpr scan::LanguageTable<RuleTotalWords> kRuleTotalWords{
    .english = {"Total size by the classic rules: ", "Total size by the extended rules: ",
                "External: ", " addresses"},
    .russian = {"Общий размер по классическим правилам: ", "Общий размер по расширенным правилам: ",
                "Внешние: ", " адресов"},
};

// AppendInteger puts a space before the number, so 3 entries read " 3 files,".
constexpr scan::LanguageTable<SiteWords> kSiteWords{
    .english = {" : ", " files,", " absent,", " bytes", ", gzip", ", br", ", classic rules",
                ", list full", "Pages: ", "Heaviest pages:", "Files most pages pull in:", " pages,",
                "Over the budget of", " pages", " external"},
    .russian = {" : ", " файлов,", " отсутствует,", " байт", ", gzip", ", br",
                ", по классическим правилам", ", список полон", "Страниц: ",
                "Самые тяжёлые страницы:", "Файлы, которые подключает больше всего страниц:",
                " страниц,", "Сверх бюджета в", " страниц", " внешних"},
};

}  // namespace pagetally::report
