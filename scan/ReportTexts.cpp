#include "scan/ReportTexts.h"

namespace pagetally::scan {
namespace {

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

}  // namespace

const ReportTexts* ReportTextsFor(std::string_view lang) {
  if (lang == "Russian") return &kRussian;
  if (lang == "English") return &kEnglish;
  return nullptr;
}

}  // namespace pagetally::scan
