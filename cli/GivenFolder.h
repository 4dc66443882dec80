// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace pagetally::cli {

// The folder as the command line named it, to stand before paths that a CI runner places
// from the working folder: "public/" for --site public or public/index.html, "" for the
// working folder itself ("." or a bare document name). Leading "./" are dropped.
std::string GivenSiteFolder(std::string_view site);
std::string GivenDocumentFolder(std::string_view document);

}  // namespace pagetally::cli
