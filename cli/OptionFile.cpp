// SPDX-License-Identifier: MIT
#include "cli/OptionFile.h"

#include <memory>
#include <utility>

#include "platform/fs/DrivePath.h"

namespace pagetally::cli {
namespace {

OptionFileText Failed(std::string why, bool missing = false) {
  OptionFileText read;
  read.missing = missing;
  read.error = std::move(why);
  return read;
}

}  // namespace

OptionFileText ReadOptionFile(const fs::FileSystem& fileSystem, std::string_view hostPath) {
  const fs::HostFileLookup found = fileSystem.LookUpHostFile(hostPath);
  if (!found.ok()) return Failed(found.hostReason, found.error == fs::FsError::NotFound);
  // The file's folder as it stands on disk, on the drive that holds it, and the name as
  // given: the lookup has seen an ordinary file spelt so.
  const fs::FsResult<std::string> folder = fileSystem.ToDrivePath(found.hostDirectory);
  if (!folder) return Failed(std::string(fs::Describe(folder.error)));
  const std::string name = fs::JoinDrivePath(folder.value, found.name);
  fs::FsResult<std::unique_ptr<fs::InputFile>> opened = fileSystem.OpenForReading(name);
  if (!opened) {
    // The host says best why it refuses a file that it has just shown.
    const std::string hostReason =
        opened.error == fs::FsError::AccessDenied || opened.error == fs::FsError::IoError
            ? fileSystem.WhyNotReadable(name)
            : std::string();
    return Failed(hostReason.empty() ? std::string(fs::Describe(opened.error)) : hostReason);
  }
  OptionFileText read;
  char buffer[64 * 1024];
  for (;;) {
    const std::int64_t count = opened.value->Read(buffer, sizeof buffer);
    if (count < 0) return Failed(std::string(fs::Describe(fs::FsError::IoError)));
    if (count == 0) return read;
    read.text.append(buffer, static_cast<std::size_t>(count));
  }
}

std::string UnreadableOptionFile(std::string_view option, std::string_view name,
                                 const OptionFileText& read) {
  const std::string by = option.empty() ? std::string() : std::string(option) + ": ";
  const std::string given(name);
  if (read.missing) return by + "'" + given + "' does not exist";
  return by + "cannot read '" + given + "': " + read.error;
}

}  // namespace pagetally::cli
