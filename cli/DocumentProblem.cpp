// SPDX-License-Identifier: MIT
#include "cli/DocumentProblem.h"

#include <memory>

namespace pagetally::cli {

// The checks go from the name to the file, and the first that fails gives the reason. Each later
// one relies on the earlier: a wildcard, for instance, must not reach FindFile.
std::string WhyDocumentIsUnusable(const fs::FileSystem& fileSystem, std::string_view document) {
  // Also true for an empty name.
  if (document.find_first_not_of(' ') == std::string_view::npos) {
    return "a name of blanks names no file";
  }
  if (document.find_first_of("*?") != std::string_view::npos) {
    return "'*' and '?' in a name are wildcards";
  }
  const fs::FsResult<bool> found = fileSystem.FindFile(document);
  // An error means the search failed; a false value below means that it ran and did not find the
  // file.
  if (!found) return std::string(fs::Describe(found.error));
  if (!found.value) return "the file search passes over hidden and system files";
  if (const auto opened = fileSystem.OpenForReading(document); !opened) {
    // The host says best why it refuses a file: "Permission denied", a lock, an I/O error.
    const bool hostsOwn =
        opened.error == fs::FsError::AccessDenied || opened.error == fs::FsError::IoError;
    const std::string hostReason = hostsOwn ? fileSystem.WhyNotReadable(document) : "";
    return hostReason.empty() ? std::string(fs::Describe(opened.error)) : hostReason;
  }
  const fs::FsResult<std::uint64_t> length = fileSystem.FileLength(document);
  if (!length) return std::string(fs::Describe(length.error));
  // Everything works now, so what stopped the scan has gone since.
  return "it changed while it was read";
}

}  // namespace pagetally::cli
