// SPDX-License-Identifier: MIT
#include "site/SiteDocuments.h"

#include <algorithm>
#include <compare>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "platform/fs/DrivePath.h"
#include "platform/fs/LookupSession.h"
#include "site/WorkerPool.h"

namespace pagetally::site {
namespace {

using fs::JoinDrivePath;

// What tells folders apart however they are reached: two drive paths that reach the same
// folder, through links or not, have the same identity. A folder that cannot be asked is
// known by its drive path.
struct FolderIdentity {
  fs::DirectoryIdentity directory;
  std::string unasked;
  auto operator<=>(const FolderIdentity&) const = default;
};

FolderIdentity IdentityOf(const fs::FileSystem& fileSystem, const std::string& folder) {
  const std::optional<fs::DirectoryIdentity> identity = fileSystem.IdentifyDirectory(folder);
  if (!identity) return {{}, folder};
  return {*identity, std::string()};
}

// What the listing of one folder gave: the names that look like documents, and the
// folders below it that the directory list shows, each with its identity.
struct FolderListing {
  struct Subfolder {
    std::string name;
    FolderIdentity identity;
  };
  std::vector<std::string> documents;  // sorted, each once
  std::vector<Subfolder> folders;      // as ListDirectories gives them
};

FolderListing ListFolder(const fs::FileSystem& fileSystem, const std::string& folder,
                         const std::vector<std::string>& extensions) {
  FolderListing listing;
  std::set<std::string> names;
  for (const std::string& extension : extensions) {
    fs::FsResult<std::vector<std::string>> files =
        fileSystem.ListFileCandidates(folder, "*." + extension);
    if (files) names.insert(files.value.begin(), files.value.end());
  }
  listing.documents.assign(names.begin(), names.end());
  fs::FsResult<std::vector<std::string>> folders = fileSystem.ListDirectories(folder);
  if (!folders) return listing;
  for (std::string& name : folders.value) {
    FolderIdentity identity = IdentityOf(fileSystem, JoinDrivePath(folder, name));
    listing.folders.push_back({std::move(name), std::move(identity)});
  }
  return listing;
}

// A level of the tree is read on several workers once it has this many folders for each.
constexpr std::size_t kFoldersPerWorker = 4;

// Reads every folder that can be reached from `root`, each once however many ways lead
// to it, a level of the tree at a time. A level with enough folders is shared out among
// workers with file systems of their own; the rest is read on `fileSystem`.
class TreeReader {
 public:
  TreeReader(const fs::FileSystem& fileSystem, const std::vector<std::string>& extensions,
             const SiteListing& parallel)
      : fs_(fileSystem), extensions_(extensions), parallel_(parallel) {}

  std::map<FolderIdentity, FolderListing> Read(const std::string& root, FolderIdentity identity) {
    std::map<FolderIdentity, FolderListing> listings;
    std::set<FolderIdentity> queued{identity};
    std::vector<Pending> level{{root, std::move(identity)}};
    while (!level.empty()) {
      std::vector<FolderListing> read = ReadLevel(level);
      std::vector<Pending> next;
      for (std::size_t i = 0; i < level.size(); ++i) {
        for (const FolderListing::Subfolder& folder : read[i].folders) {
          if (queued.insert(folder.identity).second) {
            next.push_back({JoinDrivePath(level[i].folder, folder.name), folder.identity});
          }
        }
        listings.emplace(std::move(level[i].identity), std::move(read[i]));
      }
      level = std::move(next);
    }
    return listings;
  }

 private:
  struct Pending {
    std::string folder;  // the drive path by which it was first reached
    FolderIdentity identity;
  };

  std::vector<FolderListing> ReadLevel(const std::vector<Pending>& level) const {
    std::vector<FolderListing> read(level.size());
    const std::size_t workers =
        parallel_.makeFileSystem
            ? std::min<std::size_t>(parallel_.workers, level.size() / kFoldersPerWorker)
            : 0;
    if (workers < 2) {
      for (std::size_t i = 0; i < level.size(); ++i) {
        read[i] = ListFolder(fs_, level[i].folder, extensions_);
      }
      return read;
    }
    std::vector<std::unique_ptr<fs::FileSystem>> pool(workers);
    RunOnWorkers(
        level.size(), static_cast<unsigned>(workers),
        [&](unsigned worker, std::size_t index) {
          if (!pool[worker]) pool[worker] = parallel_.makeFileSystem();
          // One session for the folder: its files and its subfolders from one reading.
          const fs::LookupSession session(*pool[worker]);
          read[index] = ListFolder(*pool[worker], level[index].folder, extensions_);
        },
        [&](unsigned worker) { pool[worker].reset(); });
    return read;
  }

  const fs::FileSystem& fs_;
  const std::vector<std::string>& extensions_;
  const SiteListing& parallel_;
};

// The documents of the tree in the order of a walk from the top, each folder under the
// first path that reaches it.
class DocumentFinder {
 public:
  explicit DocumentFinder(const std::map<FolderIdentity, FolderListing>& listings)
      : listings_(listings) {}

  void Visit(const std::string& folder, const FolderIdentity& identity,
             const std::string& shownPrefix) {
    if (!visited_.insert(identity).second) return;
    const auto listing = listings_.find(identity);
    if (listing == listings_.end()) return;
    for (const std::string& name : listing->second.documents) {
      found_.push_back({folder, name, shownPrefix + name});
    }
    for (const FolderListing::Subfolder& below : listing->second.folders) {
      Visit(JoinDrivePath(folder, below.name), below.identity, shownPrefix + below.name + "/");
    }
  }

  std::vector<SiteDocument> Take() {
    std::sort(found_.begin(), found_.end(),
              [](const SiteDocument& a, const SiteDocument& b) { return a.shown < b.shown; });
    return std::move(found_);
  }

 private:
  const std::map<FolderIdentity, FolderListing>& listings_;
  std::set<FolderIdentity> visited_;
  std::vector<SiteDocument> found_;
};

}  // namespace

std::vector<SiteDocument> FindSiteDocuments(const fs::FileSystem& fileSystem,
                                            std::string_view folder,
                                            const std::vector<std::string>& extensions) {
  std::vector<SiteDocument> documents = ListSiteDocuments(fileSystem, folder, extensions);
  std::erase_if(documents, [&](const SiteDocument& document) {
    return !fileSystem.IsListedFileShown(document.directory, document.name);
  });
  return documents;
}

std::vector<SiteDocument> ListSiteDocuments(const fs::FileSystem& fileSystem,
                                            std::string_view folder,
                                            const std::vector<std::string>& extensions,
                                            const SiteListing& parallel) {
  const std::string root(folder);
  const FolderIdentity identity = IdentityOf(fileSystem, root);
  const std::map<FolderIdentity, FolderListing> listings =
      TreeReader(fileSystem, extensions, parallel).Read(root, identity);
  DocumentFinder finder(listings);
  finder.Visit(root, identity, "");
  return finder.Take();
}

}  // namespace pagetally::site
