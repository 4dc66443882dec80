/*
 * Sets a scan by the extended rules beside the classic one. ClassicTotal scans the document a
 * second time with a scanner of its own, and its sum is then passed to WithRuleLabels for the text
 * report or to AddRules for the model. Both of these name the rule behind each slot through
 * RuleOfSlot, so the formats agree.
 */
#include "cli/ExtendedReport.h"

#include "refs/ReferenceRules.h"
#include "scan/NumberText.h"
#include "scan/ReportTexts.h"
#include "scan/StreamingReferenceScanner.h"
#include "scan/VectorResultList.h"

namespace pagetally::cli {
namespace {

struct TotalTexts {
  std::string_view classic;
  std::string_view extended;
};

constexpr TotalTexts kEnglish{"Total size by the classic rules: ",
                              "Total size by the extended rules: "};
constexpr TotalTexts kRussian{"Общий размер по классическим правилам: ",
                              "Общий размер по расширенным правилам: "};

// Slot 1 is the document itself, which no rule found. A record with an empty rule counts as
// classic.
std::string_view RuleOfSlot(const scan::DocumentScan& scan, int slot) {
  if (slot == 1) return refs::rule::kDocument;
  const std::string_view rule = scan.Record(slot).rule;
  return rule.empty() ? refs::rule::kClassic : rule;
}

}  // namespace

std::uint64_t ClassicTotal(fs::FileSystem& fileSystem, std::string_view seekDir,
                           std::string_view document, std::string_view nameCodePage) {
  scan::StreamingReferenceScanner scanner;
  // A scan of its own, so the extended scan's fields and records stay untouched.
  scan::DocumentScan scan(fileSystem, scanner);
  if (!nameCodePage.empty()) scan.SetNameCodePage(std::string(nameCodePage));
  scan::VectorResultList none;
  // No language: the report counts and adds up without writing a line.
  scan.ScanSize(seekDir, "", document, none);
  return scan.Fields().exactTotal;
}

std::vector<std::string> WithRuleLabels(const std::vector<std::string>& lines,
                                        const scan::DocumentScan& scan, std::string_view lang,
                                        std::uint64_t classicTotal) {
  const scan::ScanFields& fields = scan.Fields();
  const scan::ReportTexts* texts = scan::ReportTextsFor(lang);
  std::vector<std::string> out = lines;
  // Without texts for the language the lines go back unchanged, with neither labels nor totals.
  if (!texts) return out;
  // Slots start at 1 and lines at 0: the label of slot 3 goes to out[2]. The second bound guards
  // against a report with fewer lines than slots.
  for (int slot = 1; slot <= fields.iSrc && static_cast<std::size_t>(slot) <= out.size(); ++slot) {
    out[static_cast<std::size_t>(slot - 1)] += " [" + std::string(RuleOfSlot(scan, slot)) + "]";
  }
  const TotalTexts& words = lang == "Russian" ? kRussian : kEnglish;
  // Appended at the end, hence after any compressed totals that `lines` already has.
  out.push_back(std::string(words.classic) + scan::IntegerText(classicTotal) +
                std::string(texts->bytes));
  out.push_back(std::string(words.extended) + scan::IntegerText(fields.exactTotal) +
                std::string(texts->bytes));
  return out;
}

void AddRules(const scan::DocumentScan& scan, std::uint64_t classicTotal, ReportModel& model) {
  for (ReportEntry& entry : model.entries) {
    // An index outside the scan's slots would ask for a record that is not there, so such an entry
    // keeps its rule as it was.
    if (entry.index >= 1 && entry.index <= scan.Fields().iSrc) {
      entry.rule = RuleOfSlot(scan, entry.index);
    }
  }
  // Its presence also turns on the "rule" column of the CSV report.
  model.classicTotalBytes = classicTotal;
}

}  // namespace pagetally::cli
