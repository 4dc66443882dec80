// SPDX-License-Identifier: MIT
#include "cli/GivenFolder.h"

namespace pagetally::cli {
namespace {

// Repeats, so "././public" gives "public". Slashes after a dropped "./" go as well, or ".//public"
// would turn into the absolute "/public".
std::string WithoutDotSlash(std::string_view path) {
  while (path.starts_with("./")) {
    path.remove_prefix(2);
    while (path.starts_with('/')) path.remove_prefix(1);
  }
  return std::string(path);
}

}  // namespace

std::string GivenSiteFolder(std::string_view site) {
  std::string folder = WithoutDotSlash(site);
  // Tested after the "./" are dropped, so "./" and "./." also give "".
  if (folder.empty() || folder == ".") return {};
  if (!folder.ends_with('/')) folder += '/';
  return folder;
}

std::string GivenDocumentFolder(std::string_view document) {
  const std::size_t slash = document.rfind('/');
  if (slash == std::string_view::npos) return {};
  // The slash stays in, so "/index.html" gives "/" and not the working folder.
  return GivenSiteFolder(document.substr(0, slash + 1));
}

}  // namespace pagetally::cli
