// SPDX-License-Identifier: MIT
#include "site/SiteDocuments.h"

#include <algorithm>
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

// What the walk needs to know of one folder before it goes in.
struct FolderFacts {
  FolderIdentity identity;
  bool link = false;               // the name itself is a symbolic link
  std::string realPath;            // for a link: the host path with every link resolved
  bool pseudo = false;             // on a pseudo file system: a view of the kernel, not documents
  std::uint64_t listingBytes = 0;  // the directory's own size: how long its listing takes
};

FolderFacts FactsOf(const fs::FileSystem& fileSystem, const std::string& folder,
                    const FolderIdentity* parent) {
  const fs::DirectoryIdentity* parentDirectory =
      parent != nullptr && parent->unasked.empty() ? &parent->directory : nullptr;
  const std::optional<fs::FileSystem::DirectoryFacts> facts =
      fileSystem.DescribeDirectory(folder, parentDirectory);
  if (!facts) return FolderFacts{{{}, folder}, false, std::string(), false, 0};
  return FolderFacts{{facts->identity, std::string()},
                     facts->link,
                     facts->realPath,
                     facts->pseudo,
                     facts->listingBytes};
}

// Whether `realPath` is `realTop` or lies below it.
bool LiesWithin(std::string_view realPath, std::string_view realTop) {
  if (realPath.empty() || realTop.empty() || !realPath.starts_with(realTop)) return false;
  if (realPath.size() == realTop.size()) return true;
  return realTop.back() == '/' || realPath[realTop.size()] == '/';
}

// What the listing of one folder gave: the names that look like documents, and the
// folders below it that the directory list shows, each with its facts.
struct FolderListing {
  struct Subfolder {
    std::string name;
    FolderFacts facts;
  };
  std::vector<std::string> documents;  // sorted, each once
  std::vector<Subfolder> folders;      // as ListDirectories gives them
  std::vector<fs::FileSystem::UnreachableEntry> unreachable;
  fs::FsError error = fs::FsError::None;  // the folder could not be listed
};

// Whether `name` ends in "." and one of `extensions`, without regard to letter case.
bool NamedLikeADocument(std::string_view name, const std::vector<std::string>& extensions) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return std::any_of(extensions.begin(), extensions.end(), [&](const std::string& extension) {
    if (name.size() <= extension.size() + 1) return false;
    const std::string_view tail = name.substr(name.size() - extension.size());
    return name[name.size() - extension.size() - 1] == '.' &&
           std::equal(tail.begin(), tail.end(), extension.begin(), extension.end(),
                      [&](char a, char b) { return lower(a) == lower(b); });
  });
}

FolderListing ListFolder(const fs::FileSystem& fileSystem, const std::string& folder,
                         const FolderIdentity& identity,
                         const std::vector<std::string>& extensions) {
  FolderListing listing;
  std::set<std::string> names;
  for (const std::string& extension : extensions) {
    fs::FsResult<std::vector<std::string>> files =
        fileSystem.ListFileCandidates(folder, "*." + extension);
    if (files) {
      names.insert(files.value.begin(), files.value.end());
    } else if (listing.error == fs::FsError::None && files.error != fs::FsError::NotFound) {
      listing.error = files.error;
    }
  }
  listing.documents.assign(names.begin(), names.end());
  fs::FsResult<std::vector<std::string>> folders = fileSystem.ListDirectories(folder);
  if (!folders) {
    if (listing.error == fs::FsError::None && folders.error != fs::FsError::NotFound) {
      listing.error = folders.error;
    }
    return listing;
  }
  fs::FsResult<std::vector<fs::FileSystem::UnreachableEntry>> unreachable =
      fileSystem.ListUnreachable(folder);
  if (unreachable) {
    // Of the files, only those named like documents matter to the site.
    for (fs::FileSystem::UnreachableEntry& entry : unreachable.value) {
      if (!entry.file || NamedLikeADocument(entry.name, extensions)) {
        listing.unreachable.push_back(std::move(entry));
      }
    }
  }
  // A document that cannot be reached is said once, as such, and never handed out.
  std::erase_if(listing.documents, [&](const std::string& name) {
    return std::any_of(listing.unreachable.begin(), listing.unreachable.end(),
                       [&](const fs::FileSystem::UnreachableEntry& e) { return e.name == name; });
  });
  for (std::string& name : folders.value) {
    FolderFacts facts = FactsOf(fileSystem, JoinDrivePath(folder, name), &identity);
    listing.folders.push_back({std::move(name), std::move(facts)});
  }
  return listing;
}

// Whether the walk goes into a folder that a listing names, by its facts alone: a
// skipped one has its reason; one passed over in silence (a link not to be followed) has
// none.
struct Entry {
  bool enter = false;
  std::optional<SkipReason> skipped;
};

class EntryRule {
 public:
  EntryRule(bool followLinks, std::string realTop)
      : followLinks_(followLinks), realTop_(std::move(realTop)) {}

  Entry Judge(const FolderFacts& facts) const {
    if (facts.link && !followLinks_) return {};
    if (facts.link && !LiesWithin(facts.realPath, realTop_)) {
      return {false, SkipReason::OutsideSite};
    }
    if (facts.pseudo) return {false, SkipReason::PseudoFileSystem};
    return {true, std::nullopt};
  }

 private:
  bool followLinks_;
  std::string realTop_;
};

// A level of the tree is read on several workers once it has this many folders for each.
constexpr std::size_t kFoldersPerWorker = 4;

// Reads every folder that can be reached from `root`, each once however many ways lead
// to it, a level of the tree at a time. A level with enough folders is shared out among
// workers with file systems of their own; the rest is read on `fileSystem`.
class TreeReader {
 public:
  TreeReader(const fs::FileSystem& fileSystem, const std::vector<std::string>& extensions,
             const SiteListing& parallel, const EntryRule& rule)
      : fs_(fileSystem), extensions_(extensions), parallel_(parallel), rule_(rule) {}

  std::map<FolderIdentity, FolderListing> Read(const std::string& root, FolderIdentity identity) {
    std::map<FolderIdentity, FolderListing> listings;
    std::set<FolderIdentity> queued{identity};
    std::vector<Pending> level{{root, std::move(identity), 0}};
    while (!level.empty()) {
      std::vector<FolderListing> read = ReadLevel(level);
      std::vector<Pending> next;
      for (std::size_t i = 0; i < level.size(); ++i) {
        for (const FolderListing::Subfolder& folder : read[i].folders) {
          if (rule_.Judge(folder.facts).enter && queued.insert(folder.facts.identity).second) {
            next.push_back({JoinDrivePath(level[i].folder, folder.name), folder.facts.identity,
                            folder.facts.listingBytes});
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
    std::uint64_t listingBytes = 0;
  };

  std::vector<FolderListing> ReadLevel(const std::vector<Pending>& level) const {
    std::vector<FolderListing> read(level.size());
    const std::size_t workers =
        parallel_.makeFileSystem
            ? std::min<std::size_t>(parallel_.workers, level.size() / kFoldersPerWorker)
            : 0;
    if (workers < 2) {
      for (std::size_t i = 0; i < level.size(); ++i) {
        read[i] = ListFolder(fs_, level[i].folder, level[i].identity, extensions_);
      }
      return read;
    }
    // The largest folders are read first, so that one of thousands of names, met last,
    // does not keep the others waiting; each listing keeps its place in the level.
    std::vector<std::size_t> order(level.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return level[a].listingBytes > level[b].listingBytes;
    });
    std::vector<std::unique_ptr<fs::FileSystem>> pool(workers);
    RunOnWorkers(
        level.size(), static_cast<unsigned>(workers),
        [&](unsigned worker, std::size_t task) {
          const std::size_t index = order[task];
          if (!pool[worker]) pool[worker] = parallel_.makeFileSystem();
          // One session for the folder: its files and its subfolders from one reading.
          const fs::LookupSession session(*pool[worker]);
          read[index] =
              ListFolder(*pool[worker], level[index].folder, level[index].identity, extensions_);
        },
        [&](unsigned worker) { pool[worker].reset(); });
    return read;
  }

  const fs::FileSystem& fs_;
  const std::vector<std::string>& extensions_;
  const SiteListing& parallel_;
  const EntryRule& rule_;
};

// The documents of the tree in the order of a walk from the top, each folder under the
// first path that reaches it, and the folders skipped on the way, each once.
class DocumentFinder {
 public:
  DocumentFinder(const std::map<FolderIdentity, FolderListing>& listings, const EntryRule& rule)
      : listings_(listings), rule_(rule) {
    // Every listing's documents are found once at most.
    std::size_t documents = 0;
    for (const auto& [identity, listing] : listings_) documents += listing.documents.size();
    found_.documents.reserve(documents);
  }

  void Visit(const std::string& folder, const FolderIdentity& identity,
             const std::string& shownPrefix) {
    if (!visited_.insert(identity).second) return;
    const auto listing = listings_.find(identity);
    if (listing == listings_.end()) return;
    if (listing->second.error != fs::FsError::None) {
      Skip(shownPrefix, SkipReason::Unreadable, listing->second.error);
    }
    for (const fs::FileSystem::UnreachableEntry& entry : listing->second.unreachable) {
      Skip(shownPrefix + entry.name + "/", SkipReason::Unreachable, entry.error, entry.hostReason);
    }
    for (const std::string& name : listing->second.documents) {
      SiteDocument& document = found_.documents.emplace_back();
      document.directory = folder;
      document.name = name;
      document.shown.reserve(shownPrefix.size() + name.size());
      document.shown += shownPrefix;
      document.shown += name;
    }
    above_.insert(identity);
    for (const FolderListing::Subfolder& below : listing->second.folders) {
      const std::string shown = shownPrefix + below.name + "/";
      const Entry entry = rule_.Judge(below.facts);
      if (entry.skipped) {
        Skip(shown, *entry.skipped, fs::FsError::None);
      } else if (entry.enter && above_.contains(below.facts.identity)) {
        Skip(shown, SkipReason::LinkLoop, fs::FsError::None);
      } else if (entry.enter) {
        Visit(JoinDrivePath(folder, below.name), below.facts.identity, shown);
      }
    }
    above_.erase(identity);
  }

  void Skip(const std::string& shownPrefix, SkipReason reason, fs::FsError error,
            std::string hostReason = {}) {
    std::string shown = shownPrefix.empty() ? "." : shownPrefix.substr(0, shownPrefix.size() - 1);
    found_.skipped.push_back({std::move(shown), reason, error, std::move(hostReason)});
  }

  SiteTree Take() {
    // A walk of folders whose names sort as their paths do finds the documents in order.
    const auto byShown = [](const SiteDocument& a, const SiteDocument& b) {
      return a.shown < b.shown;
    };
    if (!std::is_sorted(found_.documents.begin(), found_.documents.end(), byShown)) {
      std::sort(found_.documents.begin(), found_.documents.end(), byShown);
    }
    std::sort(found_.skipped.begin(), found_.skipped.end(),
              [](const SkippedPath& a, const SkippedPath& b) { return a.shown < b.shown; });
    return std::move(found_);
  }

 private:
  const std::map<FolderIdentity, FolderListing>& listings_;
  const EntryRule& rule_;
  std::set<FolderIdentity> visited_;
  std::set<FolderIdentity> above_;  // the folders that hold the one being visited
  SiteTree found_;
};

}  // namespace

std::string DescribeSkip(const SkippedPath& skipped) {
  switch (skipped.reason) {
    case SkipReason::Unreadable:
      return "cannot be read: " + std::string(fs::Describe(skipped.error));
    case SkipReason::OutsideSite:
      return "a link to a folder outside the site, not followed";
    case SkipReason::PseudoFileSystem:
      return "a view of the kernel (pseudo file system), not read";
    case SkipReason::LinkLoop:
      return "a link back to a folder above it (a loop), not followed";
    case SkipReason::Unreachable:
      return "cannot be reached: " + (skipped.hostReason.empty()
                                          ? std::string(fs::Describe(skipped.error))
                                          : skipped.hostReason);
  }
  return std::string();
}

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
  return ListSiteTree(fileSystem, folder, extensions, parallel).documents;
}

SiteTree ListSiteTree(const fs::FileSystem& fileSystem, std::string_view folder,
                      const std::vector<std::string>& extensions, const SiteListing& walk) {
  const std::string root(folder);
  const FolderFacts top = FactsOf(fileSystem, root, nullptr);
  const EntryRule rule(walk.followLinks, fileSystem.RealHostPath(root));
  if (top.pseudo) return SiteTree{{}, {{".", SkipReason::PseudoFileSystem, fs::FsError::None, {}}}};
  const std::map<FolderIdentity, FolderListing> listings =
      TreeReader(fileSystem, extensions, walk, rule).Read(root, top.identity);
  DocumentFinder walker(listings, rule);
  walker.Visit(root, top.identity, "");
  return walker.Take();
}

}  // namespace pagetally::site
