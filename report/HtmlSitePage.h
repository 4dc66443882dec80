// SPDX-License-Identifier: MIT
#pragma once

#include <iosfwd>

#include "report/SiteReport.h"

namespace pagetally::report {

// The HTML page of a site: its totals and checks, a treemap of the pages by weight (pages
// over the budget in their own colour), one of the files that most pages pull in (area:
// bytes × pages), and the tables of the pages, heaviest first, and of the shared files.
void WriteSitePage(const SiteReport& model, std::ostream& out);

}  // namespace pagetally::report
