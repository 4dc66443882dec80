// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pagetally::refs {

// A place in the site, as the path of a browser's address names it: its segments from the
// site root, each decoded to the bytes of the file's name.
using SitePath = std::vector<std::string>;

// What the relative addresses of a page resolve against: the folder of the page's own
// address, or the address of its <base href>, which may lie off this disk.
struct AddressBase {
  bool external = false;
  SitePath folder;
  SitePath root;  // what an address from "/" starts at; `folder` begins with it
};

// A reference read as a browser reads it (the WHATWG URL standard, the page served over
// http from the site root): surrounding blanks and C0 controls trimmed, tabs and newlines
// dropped, "\" taken for "/", "." and ".." segments (also written %2e) resolved without
// ever rising above the root, the query and fragment dropped, %XX decoded to bytes.
struct PageAddress {
  enum class Kind {
    None,      // nothing to load: empty, or the page itself ("#top", "?page=2")
    External,  // a scheme ("https:", "mailto:", "data:", ...) or a host ("//cdn/...")
    Local,
  };
  Kind kind = Kind::None;
  SitePath path;           // Local: the file, from the site root
  bool backslash = false;  // written with "\", which only a browser forgives
};
PageAddress ResolveAddress(std::string_view address, const AddressBase& base);

// The base that a <base href> gives the references after it, itself relative to `page`.
AddressBase BaseOf(std::string_view href, const AddressBase& page);

// `target` as a relative path from `folder` ("../img/a.gif"), segments joined by "/".
// The segments may be strings or views of them.
template <typename Segments>
std::string RelativePath(const Segments& target, const SitePath& folder) {
  std::size_t common = 0;
  // The target's last segment is its name, never a folder to share.
  while (common < folder.size() && common + 1 < target.size() && target[common] == folder[common]) {
    ++common;
  }
  std::string path;
  for (std::size_t i = common; i < folder.size(); ++i) path += "../";
  for (std::size_t i = common; i < target.size(); ++i) {
    path += target[i];
    if (i + 1 < target.size()) path += '/';
  }
  return path;
}

// The folder of a relative path from the site root that separates with "/" or "\"
// ("news/2001/" of "news/2001/a.html"), "." and ".." resolved and never above the root.
SitePath FolderOfPath(std::string_view path);

// The folders of a drive path ("C:\Web\site") below its drive's root: {"Web", "site"}.
SitePath FoldersOfDrivePath(std::string_view drivePath);

}  // namespace pagetally::refs
