// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/FileSystem.h"

namespace pagetally::site {

// One document of a site.
struct SiteDocument {
  std::string directory;  // drive path of the folder that holds it: the scan's seekDir
  std::string name;       // its bare name, as the file list would show it
  std::string shown;      // its path below the site folder, "/"-separated ("news/a.html")
};

// Every document in `folder` (a drive path) and the folders below it whose name matches
// "*." followed by one of `extensions`, as the window's file list matches them: without
// regard to letter case, ordinary visible files only. Hidden and system folders are
// passed over, as the directory list passes over them, and a folder reached again
// through a link is read once. Sorted by `shown`, byte for byte.
std::vector<SiteDocument> FindSiteDocuments(const fs::FileSystem& fileSystem,
                                            std::string_view folder,
                                            const std::vector<std::string>& extensions);

// A file system for one worker. Each worker owns its own, with its own current drive and
// directories, since every scan moves them.
using FileSystemFactory = std::function<std::unique_ptr<fs::FileSystem>()>;

// Workers that may read a wide tree's folders at the same time; none by default.
struct SiteListing {
  FileSystemFactory makeFileSystem;
  unsigned workers = 1;
};

// FindSiteDocuments from the folders' listings alone, without the look at each file that
// tells hidden and system files and folders named like documents apart: the documents
// are those for which fileSystem.IsListedFileShown(directory, name) holds, a check that
// the site's workers can share out. Same order, whoever reads the folders.
std::vector<SiteDocument> ListSiteDocuments(const fs::FileSystem& fileSystem,
                                            std::string_view folder,
                                            const std::vector<std::string>& extensions,
                                            const SiteListing& parallel = {});

}  // namespace pagetally::site
