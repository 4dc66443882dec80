#include "site/SiteDocuments.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>

namespace pagetally::site {
namespace {

std::string JoinDrivePath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (path.empty() || (path.back() != '\\' && path.back() != '/')) path += '\\';
  path += name;
  return path;
}

// The host path that `folder` stands for, links resolved: two drive paths that reach the
// same folder give the same text.
std::string FolderIdentity(const fs::FileSystem& fileSystem, const std::string& folder) {
  const fs::FsResult<std::string> host = fileSystem.ToHostPath(folder);
  if (!host) return folder;
  std::unique_ptr<char, decltype(&std::free)> real(realpath(host.value.c_str(), nullptr),
                                                   &std::free);
  return real ? std::string(real.get()) : host.value;
}

class DocumentFinder {
 public:
  DocumentFinder(const fs::FileSystem& fileSystem, const std::vector<std::string>& extensions)
      : fs_(fileSystem), extensions_(extensions) {}

  void Visit(const std::string& folder, const std::string& shownPrefix) {
    if (!visited_.insert(FolderIdentity(fs_, folder)).second) return;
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
  std::set<std::string> visited_;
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
