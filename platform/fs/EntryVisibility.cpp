// SPDX-License-Identifier: MIT
#include "platform/fs/EntryVisibility.h"

#include "platform/fs/DosAttributes.h"
#include "platform/fs/HiddenVerdicts.h"
#include "platform/fs/HostDirectory.h"

namespace pagetally::fs {

bool IsShownEntry(const std::string& hostDirectory, std::string_view name, EntryKind kind,
                  struct stat* followed) {
  if (name.empty() || name.front() == '.') return false;
  const std::string path = JoinHost(hostDirectory, name);
  struct stat info;
  // stat follows links; a dangling link or a loop of links fails here and is not shown.
  if (stat(path.c_str(), &info) != 0) return false;
  const bool kindMatches = kind == EntryKind::File ? S_ISREG(info.st_mode) : S_ISDIR(info.st_mode);
  if (!kindMatches) return false;
  const FileIdentity identity{
      static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
      static_cast<std::uint64_t>(info.st_size), static_cast<std::int64_t>(info.st_ctim.tv_sec),
      static_cast<std::int64_t>(info.st_ctim.tv_nsec)};
  if (IsHiddenOrSystemSeen(path, identity)) return false;
  if (followed != nullptr) *followed = info;
  return true;
}

bool IsShownRegularFile(const std::string& hostDirectory, std::string_view name) {
  if (name.empty() || name.front() == '.') return false;
  return !IsHiddenOrSystem(JoinHost(hostDirectory, name));
}

}  // namespace pagetally::fs
