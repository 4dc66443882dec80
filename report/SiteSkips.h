// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "site/SiteDocuments.h"
#include "site/SiteScan.h"

namespace pagetally::report {

// A folder or page of a site that its run could not read or reach, or would not go into.
struct SiteSkipped {
  std::string shown;     // below the site folder, "/"-separated; "." for the folder itself
  std::string_view key;  // the reason as the machine formats name it: "unreadable", ...
  std::string reason;    // the reason in the report's language
};

// The skipped folders of the walk and the skipped pages of the scan, by shown path.
std::vector<SiteSkipped> SkippedOfSite(const std::vector<site::SkippedPath>& paths,
                                       const std::vector<site::SkippedPage>& pages,
                                       std::string_view lang);

}  // namespace pagetally::report
