#include "site/SiteDocuments.h"

#include <sys/stat.h>

#include <algorithm>
#include <compare>
#include <set>

namespace pagetally::site {
namespace {

std::string JoinDrivePath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (path.empty() || (path.back() != '\\' && path.back() != '/')) path += '\\';
  path += name;
  return path;
}

// What tells folders apart however they are reached: two drive paths that reach the same
// folder, through links or not, have the same device and inode. A folder that cannot be
// asked is known by its drive path.
struct FolderIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  std::string unasked;
  auto operator<=>(const FolderIdentity&) const = default;
};

FolderIdentity IdentityOf(const fs::FileSystem& fileSystem, const std::string& folder) {
  const fs::FsResult<std::string> host = fileSystem.ToHostPath(folder);
  struct stat info;
  if (!host || stat(host.value.c_str(), &info) != 0) return {0, 0, folder};
  return {info.st_dev, info.st_ino, std::string()};
}

class DocumentFinder {
 public:
  DocumentFinder(const fs::FileSystem& fileSystem, const std::vector<std::string>& extensions)
      : fs_(fileSystem), extensions_(extensions) {}

  void Visit(const std::string& folder, const std::string& shownPrefix) {
    if (!visited_.insert(IdentityOf(fs_, folder)).second) return;
    std::set<std::string> names;
    for (const std::string& extension : extensions_) {
      fs::FsResult<std::vector<std::string>> files =
          fs_.ListFileCandidates(folder, "*." + extension);
      if (files) names.insert(files.value.begin(), files.value.end());
    }
    for (const std::string& name : names) {
      found_.push_back({folder, name, shownPrefix + name});
    }
    fs::FsResult<std::vector<std::string>> folders = fs_.ListDirectories(folder);
    if (!folders) return;
    for (const std::string& name : folders.value) {
      Visit(JoinDrivePath(folder, name), shownPrefix + name + "/");
    }
  }

  std::vector<SiteDocument> Take() {
    std::sort(found_.begin(), found_.end(),
              [](const SiteDocument& a, const SiteDocument& b) { return a.shown < b.shown; });
    return std::move(found_);
  }

 private:
  const fs::FileSystem& fs_;
  const std::vector<std::string>& extensions_;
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
                                            const std::vector<std::string>& extensions) {
  DocumentFinder finder(fileSystem, extensions);
  finder.Visit(std::string(folder), "");
  return finder.Take();
}

}  // namespace pagetally::site
