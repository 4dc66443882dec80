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

// Why the walk of a site did not go into a folder that it found.
enum class SkipReason {
  Unreadable,        // its listing could not be read: `error` says why
  OutsideSite,       // a link to a folder outside the site's own real path
  PseudoFileSystem,  // on a pseudo file system (proc, sysfs, ...): views of the kernel
  LinkLoop,          // a link back to a folder that holds it
  Unreachable,       // a folder or page that the host cannot reach: `error`, `hostReason`
};

// A folder (or, when Unreachable, a folder or page) of the site that the walk could not
// or would not read.
struct SkippedPath {
  std::string shown;  // its path below the site folder, "/"-separated; "." for the folder
  SkipReason reason = SkipReason::Unreadable;
  fs::FsError error = fs::FsError::None;  // for Unreadable and Unreachable
  std::string hostReason;                 // the host's words, where it gave them
};

// The words for a skipped path's reason, in English.
std::string DescribeSkip(const SkippedPath& skipped);

// Every document in `folder` (a drive path) and the folders below it whose name matches
// "*." followed by one of `extensions`, as the window's file list matches them: without
// regard to letter case, ordinary visible files only. Hidden and system folders are
// passed over, as the directory list passes over them; links to folders are not followed.
// Sorted by `shown`, byte for byte.
std::vector<SiteDocument> FindSiteDocuments(const fs::FileSystem& fileSystem,
                                            std::string_view folder,
                                            const std::vector<std::string>& extensions);

// A file system for one worker. Each worker owns its own, with its own current drive and
// directories, since every scan moves them.
using FileSystemFactory = std::function<std::unique_ptr<fs::FileSystem>()>;

// How a site's tree is walked: workers that may read a wide tree's folders at the same
// time (none by default), and whether links to folders are followed. A followed link
// never leads out of the site folder's real path nor onto a pseudo file system, and a
// folder reached again through a link is read once, under the first path that reaches it.
struct SiteListing {
  FileSystemFactory makeFileSystem;
  unsigned workers = 1;
  bool followLinks = false;
};

// The documents of a site and the folders that its walk skipped, each in `shown` order.
struct SiteTree {
  std::vector<SiteDocument> documents;
  std::vector<SkippedPath> skipped;
};

// FindSiteDocuments from the folders' listings alone, without the look at each file that
// tells hidden and system files and folders named like documents apart: the documents
// are those for which fileSystem.IsListedFileShown(directory, name) holds, a check that
// the site's workers can share out. Same order, whoever reads the folders.
std::vector<SiteDocument> ListSiteDocuments(const fs::FileSystem& fileSystem,
                                            std::string_view folder,
                                            const std::vector<std::string>& extensions,
                                            const SiteListing& parallel = {});

// ListSiteDocuments with the folders that the walk skipped beside the documents.
SiteTree ListSiteTree(const fs::FileSystem& fileSystem, std::string_view folder,
                      const std::vector<std::string>& extensions, const SiteListing& walk = {});

}  // namespace pagetally::site
