#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/ReportModel.h"
#include "platform/fs/FileSystem.h"
#include "scan/DocumentScan.h"

namespace pagetally::cli {

// The exact total of the document's scan by the classic rules alone, as the default
// report gives it, names that are not UTF-8 read in `nameCodePage` when one is given;
// seekDir is current before and after.
std::uint64_t ClassicTotal(fs::FileSystem& fileSystem, std::string_view seekDir,
                           std::string_view document, std::string_view nameCodePage);

// The report lines of a scan by the extended rules with the rule that found each entry
// after its line ("[link href]"), and after the summary the classic and the extended
// totals. `lines` may carry the compressed columns already.
std::vector<std::string> WithRuleLabels(const std::vector<std::string>& lines,
                                        const scan::DocumentScan& scan, std::string_view lang,
                                        std::uint64_t classicTotal);

// The rules and the classic total as fields of the model, for the other formats.
void AddRules(const scan::DocumentScan& scan, std::uint64_t classicTotal, ReportModel& model);

}  // namespace pagetally::cli
