// SPDX-License-Identifier: MIT
#include "report/TextWords.h"

namespace pagetally::report {

constexpr scan::LanguageTable<ColumnWords> kColumnWords{
    .english = {", gzip", ", br", ", already compressed", " (not readable)",
                "Total size gzip: ", "Total size br: "},
    .russian = {", gzip", ", br", ", уже сжат", " (не читается)",
                "Общий размер gzip: ", "Общий размер br: "},
};

constexpr scan::LanguageTable<RuleTotalWords> kRuleTotalWords{
    .english = {"Total size by the classic rules: ", "Total size by the extended rules: "},
    .russian = {"Общий размер по классическим правилам: ",
                "Общий размер по расширенным правилам: "},
};

constexpr scan::LanguageTable<SiteWords> kSiteWords{
    .english = {" : ", " files,", " absent,", " bytes", ", gzip", ", br", ", classic rules",
                ", list full", "Pages: ", "Heaviest pages:", "Files most pages pull in:", " pages,",
                "Over the budget of", " pages"},
    .russian = {" : ", " файлов,", " отсутствует,", " байт", ", gzip", ", br",
                ", по классическим правилам", ", список полон", "Страниц: ",
                "Самые тяжёлые страницы:", "Файлы, которые подключает больше всего страниц:",
                " страниц,", "Сверх бюджета в", " страниц"},
};

}  // namespace pagetally::report
