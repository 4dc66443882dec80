/*
 * Asks the host about a folder before a walk enters it, and compares resolved paths by text. The
 * identity comes from the followed path, so a link and its target compare equal, while the link
 * flag comes from the name itself.
 */
#include "site/FolderFacts.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <memory>

#include "platform/fs/PseudoFileSystem.h"

namespace pagetally::site {

std::string RealHostPath(const std::string& hostPath) {
  const std::unique_ptr<char, decltype(&std::free)> real(realpath(hostPath.c_str(), nullptr),
                                                         &std::free);
  return real ? std::string(real.get()) : std::string();
}

FolderFacts FactsOfFolder(const std::string& hostPath, const dev_t* parentDevice) {
  FolderFacts facts;
  struct stat own;
  facts.link = lstat(hostPath.c_str(), &own) == 0 && S_ISLNK(own.st_mode);
  struct stat followed;
  if (stat(hostPath.c_str(), &followed) != 0) {
    // A dangling link also ends here, with `link` set but no real path.
    facts.identity.unasked = hostPath;
    return facts;
  }
  facts.identity = {followed.st_dev, followed.st_ino, std::string()};
  if (facts.link) facts.realPath = RealHostPath(hostPath);
  if (parentDevice == nullptr || *parentDevice != followed.st_dev) {
    facts.pseudo = fs::IsOnPseudoFileSystem(hostPath);
  }
  return facts;
}

bool LiesWithin(std::string_view realPath, std::string_view realTop) {
  if (realPath.empty() || realTop.empty() || !realPath.starts_with(realTop)) return false;
  if (realPath.size() == realTop.size()) return true;
  // The match must end at a separator: "/srv/site2" starts with "/srv/site" but isn't inside it. A
  // top of "/" already ends in one.
  return realTop.back() == '/' || realPath[realTop.size()] == '/';
}

}  // namespace pagetally::site
