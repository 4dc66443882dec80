// SPDX-License-Identifier: MIT
#include "tests/scan/MemoryDrive.h"

#include "tests/support/InputFiles.h"

namespace pagetally::scan::testing {
namespace {

// Answers file-system calls for scan tests from a map of files and a set of directories. A name is
// resolved to components and joined into one absolute path, which is the lookup key, so a file
// added or made to fail under one spelling is found under another. Faults of a single file live in
// its entry, so the file has to be added first; search and directory-change faults are kept apart.
// Exact names go through FindExact and patterns through FindFile, where Matches tries a star
// against each possible length by recursion. Relative names depend on the current directory, which
// only a successful ChangeDirectory moves.
bool Matches(std::string_view pattern, std::string_view name) {
  if (pattern.empty()) return name.empty();
  if (pattern[0] == '*') {
    for (std::size_t skip = 0; skip <= name.size(); ++skip) {
      if (Matches(pattern.substr(1), name.substr(skip))) return true;
    }
    return false;
  }
  if (name.empty()) return false;
  if (pattern[0] != '?' && pattern[0] != name[0]) return false;
  return Matches(pattern.substr(1), name.substr(1));
}

bool HasWildcard(std::string_view name) {
  return name.find_first_of("*?") != name.npos;
}

}  // namespace

MemoryDrive::MemoryDrive() {
  directories_.insert(Join({}));
}

// Two leading characters ending in a colon are dropped whatever the letter, so "C:img" starts from
// the current directory and "C:\img" from the root. With site\docs current, "..\img//a.gif" gives
// site, img, a.gif.
std::vector<std::string> MemoryDrive::Resolve(std::string_view name) const {
  std::vector<std::string> components;
  if (name.size() >= 2 && (name[1] == ':')) {
    name.remove_prefix(2);
    if (name.empty() || (name[0] != '\\' && name[0] != '/')) components = current_;
  } else if (name.empty() || (name[0] != '\\' && name[0] != '/')) {
    components = current_;
  }
  std::size_t start = 0;
  // The bound includes name.size(), so an empty name yields one empty part, which is dropped;
  // after the last part, start is past the size and the loop ends.
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("\\/", start);
    if (end == name.npos) end = name.size();
    const std::string_view part = name.substr(start, end - start);
    if (part == "..") {
      // At the root, ".." stays at the root.
      if (!components.empty()) components.pop_back();
    } else if (!part.empty() && part != ".") {
      components.emplace_back(part);
    }
    start = end + 1;
  }
  return components;
}

std::string MemoryDrive::Join(const std::vector<std::string>& components) {
  std::string path = "C:";
  for (const std::string& c : components) path += "\\" + c;
  // The root alone ends in a separator; site and img give "C:\site\img" without one. FindFile
  // relies on this when it compares parents.
  return components.empty() ? "C:\\" : path;
}

void MemoryDrive::AddFile(std::string_view path, std::string bytes) {
  std::vector<std::string> components = Resolve(path);
  // Adding a path again replaces its bytes but keeps a length or fault set earlier.
  files_[Join(components)].bytes = std::move(bytes);
  while (!components.empty()) {
    // Popping before the insert keeps the file's own path out of the directories: C:\site\a.gif
    // registers C:\site, then C:\.
    components.pop_back();
    directories_.insert(Join(components));
  }
}

void MemoryDrive::AddDirectory(std::string_view path) {
  std::vector<std::string> components = Resolve(path);
  // Stops at the first directory already known: its parents are known too, since whatever inserts
  // a directory also inserts those above it.
  while (directories_.insert(Join(components)).second && !components.empty()) {
    components.pop_back();
  }
}

void MemoryDrive::Remove(std::string_view path) {
  // The file's faults go with its entry, while its directories stay. An unknown path changes
  // nothing.
  files_.erase(Join(Resolve(path)));
}
void MemoryDrive::SetLength(std::string_view path, std::uint64_t length) {
  // at() throws std::out_of_range for a path that was not added, here and in the file faults
  // below. Only the reported length changes; the bytes that can be read stay the same.
  files_.at(Join(Resolve(path))).length = length;
}
void MemoryDrive::FailOpen(std::string_view path) {
  files_.at(Join(Resolve(path))).failOpen = true;
}
void MemoryDrive::FailLength(std::string_view path) {
  files_.at(Join(Resolve(path))).failLength = true;
}
void MemoryDrive::FailReadAfter(std::string_view path, std::size_t bytes) {
  files_.at(Join(Resolve(path))).failReadAfter = bytes;
}
void MemoryDrive::FailSearch(std::string_view path) {
  // FindFile looks up its whole argument, pattern included, so a fault on "C:\site\*.gif" leaves a
  // search for "C:\site\a.gif" working.
  failSearch_.insert(Join(Resolve(path)));
}
void MemoryDrive::FailChangeDirectory(std::string_view path) {
  failChange_.insert(Join(Resolve(path)));
}

fs::FsError MemoryDrive::ChangeDrive(std::string_view text) {
  return !text.empty() && (text[0] == 'c' || text[0] == 'C') ? fs::FsError::None
                                                             : fs::FsError::NotFound;
}

std::string MemoryDrive::CurrentDirectory(char) const {
  return Join(current_);
}

fs::FsError MemoryDrive::ChangeDirectory(std::string_view path) {
  // Recorded before the checks, so refused changes show up in DirectoryChanges() too.
  changes_.emplace_back(path);
  std::vector<std::string> components = Resolve(path);
  const std::string joined = Join(components);
  if (failChange_.contains(joined)) return fs::FsError::AccessDenied;
  if (!directories_.contains(joined)) return fs::FsError::NotFound;
  current_ = std::move(components);
  return fs::FsError::None;
}

fs::FsResult<std::string> MemoryDrive::FullDirectoryPath(std::string_view path) const {
  const std::string joined = Join(Resolve(path));
  if (!directories_.contains(joined)) return fs::FsError::NotFound;
  return joined;
}

fs::FsResult<bool> MemoryDrive::FindFile(std::string_view nameOrPattern) const {
  std::vector<std::string> components = Resolve(nameOrPattern);
  if (failSearch_.contains(Join(components))) return fs::FsError::IoError;
  const char last = nameOrPattern.empty() ? '\0' : nameOrPattern.back();
  if (components.empty() || last == '\\' || last == '/') return false;
  const std::string pattern = components.back();
  components.pop_back();
  const std::string directory = Join(components);
  for (const auto& [path, file] : files_) {
    const std::size_t cut = path.rfind('\\');
    // In "C:\a.gif" the last separator is at index 2, and cutting there would leave "C:", which
    // never equals the joined root "C:\".
    const std::string parent = cut == 2 ? "C:\\" : path.substr(0, cut);
    if (parent == directory && Matches(pattern, path.substr(cut + 1))) return true;
  }
  return false;
}

const MemoryDrive::File* MemoryDrive::FindExact(std::string_view name) const {
  const char last = name.empty() ? '\0' : name.back();
  // Resolve drops a trailing separator, so without this test "a.gif\" would find the file a.gif.
  if (name.empty() || last == '\\' || last == '/' || HasWildcard(name)) return nullptr;
  const auto it = files_.find(Join(Resolve(name)));
  return it == files_.end() ? nullptr : &it->second;
}

fs::FsResult<std::uint64_t> MemoryDrive::FileLength(std::string_view name) const {
  const File* file = FindExact(name);
  if (file == nullptr) return fs::FsError::NotFound;
  if (file->failLength) return fs::FsError::AccessDenied;
  return file->length.value_or(file->bytes.size());
}

fs::FsResult<std::unique_ptr<fs::InputFile>> MemoryDrive::OpenForReading(
    std::string_view name) const {
  const File* file = FindExact(name);
  if (file == nullptr) return fs::FsError::NotFound;
  if (file->failOpen) return fs::FsError::AccessDenied;
  // Only opens that succeed are recorded; the list is mutable because this method is const.
  opened_.push_back(Join(Resolve(name)));
  return fs::FsResult<std::unique_ptr<fs::InputFile>>(
      std::make_unique<testsupport::MemoryInputFile>(
          file->bytes, 4096, file->failReadAfter.value_or(static_cast<std::size_t>(-1))));
}

fs::FsResult<std::string> MemoryDrive::ResolveFilePath(std::string_view name) const {
  if (FindExact(name) == nullptr) return fs::FsError::NotFound;
  return Join(Resolve(name));
}

// From here on the calls give a fixed failure whatever the drive holds, so even a directory that
// was added cannot be listed.
fs::FsResult<std::vector<std::string>> MemoryDrive::ListDirectories(std::string_view) const {
  return fs::FsError::NotFound;
}
fs::FsResult<std::vector<std::string>> MemoryDrive::ListFiles(std::string_view,
                                                              std::string_view) const {
  return fs::FsError::NotFound;
}
fs::FsError MemoryDrive::ReplaceFile(std::string_view, std::string_view) {
  return fs::FsError::AccessDenied;
}
fs::FsError MemoryDrive::CreateDirectories(std::string_view) {
  return fs::FsError::AccessDenied;
}
fs::HostFileLookup MemoryDrive::LookUpHostFile(std::string_view) const {
  return {fs::FsError::NotFound, "not found", "", ""};
}
fs::FsResult<std::string> MemoryDrive::ToDrivePath(std::string_view) const {
  return fs::FsError::NotFound;
}
fs::FsResult<std::string> MemoryDrive::ToHostPath(std::string_view) const {
  return fs::FsError::NotFound;
}

}  // namespace pagetally::scan::testing
