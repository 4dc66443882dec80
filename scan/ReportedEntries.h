#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "scan/DocumentScan.h"

namespace pagetally::scan {

// Which entries of a finished scan the report shows with a size line: one flag per slot,
// slot 1 first. `lines` are the scan's report lines in `lang`; an absent line is the entry
// followed by the absent words, which no size line can be. All false when `lang` has no
// texts, since the report then has no lines to tell by.
std::vector<bool> FoundEntries(const ScanFields& fields, const std::vector<std::string>& lines,
                               std::string_view lang);

}  // namespace pagetally::scan
