// SPDX-License-Identifier: MIT
#include "platform/fs/EntryVisibility.h"

#include "platform/fs/DosAttributes.h"
#include "platform/fs/HiddenVerdicts.h"
#include "platform/fs/HostDirectory.h"

namespace pagetally::fs {

namespace {

// Decides whether an entry is shown by testing its name, then its kind, then its attributes, and
// stops at the first refusal. Three of the public functions lead here and differ in whether they
// join the path and whether the attribute answer comes from IsHiddenOrSystemSeen or straight from
// IsHiddenOrSystem. `followed` is written only when the entry is shown.
bool IsShownAt(const std::string& path, std::string_view name, EntryKind kind,
               struct stat* followed, bool lookedAtAgain) {
  if (name.empty() || name.front() == '.') return false;
  struct stat info;
  // stat follows links; a dangling link or a loop of links fails here and is not shown.
  if (stat(path.c_str(), &info) != 0) return false;
  const bool kindMatches = kind == EntryKind::File ? S_ISREG(info.st_mode) : S_ISDIR(info.st_mode);
  if (!kindMatches) return false;
  if (lookedAtAgain) {
    // Setting an extended attribute moves the change time even if the bytes stay the same, so the
    // identity also reflects a changed hidden mark.
    const FileIdentity identity{
        static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
        static_cast<std::uint64_t>(info.st_size), static_cast<std::int64_t>(info.st_ctim.tv_sec),
        static_cast<std::int64_t>(info.st_ctim.tv_nsec)};
    if (IsHiddenOrSystemSeen(path, identity)) return false;
  } else if (IsHiddenOrSystem(path)) {
    return false;
  }
  if (followed != nullptr) *followed = info;
  return true;
}

}  // namespace

bool IsShownEntry(const std::string& hostDirectory, std::string_view name, EntryKind kind,
                  struct stat* followed) {
  return IsShownAt(JoinHost(hostDirectory, name), name, kind, followed, true);
}

bool IsShownEntryAt(const std::string& hostPath, std::string_view name, EntryKind kind,
                    struct stat* followed) {
  return IsShownAt(hostPath, name, kind, followed, true);
}

bool IsShownFileLookedAtOnce(const std::string& hostPath, std::string_view name,
                             struct stat* followed) {
  return IsShownAt(hostPath, name, EntryKind::File, followed, false);
}

// No stat is made here, so the caller must already know the kind; a symbolic link has to go
// through IsShownEntry, which follows it.
bool IsShownRegularFile(const std::string& hostDirectory, std::string_view name) {
  if (name.empty() || name.front() == '.') return false;
  return !IsHiddenOrSystem(JoinHost(hostDirectory, name));
}

}  // namespace pagetally::fs
