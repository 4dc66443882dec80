// SPDX-License-Identifier: MIT
#include "scan/ReportTexts.h"

#include "scan/LanguageTable.h"

namespace pagetally::scan {
namespace {

// FoundEntries recognises an absent line by `absent` at its end, so that piece must stay one that
// no size line, which ends with `bytes`, can end with.
constexpr ReportTexts kRussian{
    .sizeSeparator = " : ",
    .bytes = " байт",
    .absent = " - отсутствует",
    .processed = "Обработано: ",
    .absentCount = "Отсутствует: ",
    .total = "Всего: ",
    .totalSize = "Общий размер: ",
    .files = " файлов",
    .listFull = "Список полон, не учтено: ",
    .references = " ссылок",
    .moreThan = "более",
    .external = " - внешний адрес",
};

// A piece left out here would still compile and become an empty view, so a new field needs its
// words in both languages.
constexpr ReportTexts kEnglish{
    .sizeSeparator = " : ",
    .bytes = " bytes",
    .absent = " - absent",
    .processed = "Processed: ",
    .absentCount = "Absent: ",
    .total = "Total: ",
    .totalSize = "Total size: ",
    .files = " files",
    .listFull = "List full, not followed: ",
    .references = " references",
    .moreThan = "more than",
    .external = " - external",
};

constexpr LanguageTable<ReportTexts> kTexts{kEnglish, kRussian};

}  // namespace

const ReportTexts* ReportTextsFor(std::string_view lang) {
  return kTexts.For(lang);
}

}  // namespace pagetally::scan
