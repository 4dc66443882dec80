// SPDX-License-Identifier: MIT
#include "platform/fs/Win32FileSystem.h"

#include <direct.h>

#include <cstdlib>
#include <utility>

#include "platform/fs/DrivePath.h"
#include "platform/fs/NameFolding.h"
#include "platform/fs/Win32InputFile.h"
#include "platform/fs/Win32Paths.h"
#include "platform/fs/Win32Text.h"

namespace pagetally::fs {

namespace {

// Answers questions about drives, folders and files from a private copy of the current drive and
// directories, and leaves the rest to Windows. ForThisProcess fills that copy, and ChangeDrive and
// ChangeDirectory alter it. Drive paths pass through Resolve, which joins them to the right
// directory; ResolveDirectory and ResolveSingleFile then check on disk what the result names. Host
// paths go another way: ToDrivePath and LookUpHostFile make them full against the process's
// working directory. Text is UTF-8 at the interface and UTF-16 towards the system.
bool HasWildcard(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

// 'A' and 'a' give 0, 'z' gives 25. Any other character would index outside directories_, so
// ChangeDrive and CurrentDirectory ask IsDriveLetter first.
std::size_t DriveIndex(char letter) {
  return static_cast<std::size_t>(LowerDriveLetter(letter) - 'a');
}

bool IsDriveLetter(char c) {
  c = LowerDriveLetter(c);
  return c >= 'a' && c <= 'z';
}

std::wstring RootOf(char letter) {
  return {static_cast<wchar_t>(UpperDriveLetter(letter)), L':', L'\\'};
}

// What the search says when it finds nothing: no such file, folder or name.
bool IsMiss(FsError error) {
  return error == FsError::NotFound || error == FsError::NotADirectory ||
         error == FsError::InvalidName || error == FsError::NotAFile;
}

}  // namespace

// SetErrorMode acts on the whole process, so creating this object also silences these dialogs for
// all other code in it.
std::unique_ptr<Win32FileSystem> Win32FileSystem::ForThisProcess() {
  // A drive without a medium answers with an error instead of a dialog box.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  // The constructor is private, which std::make_unique could not reach.
  std::unique_ptr<Win32FileSystem> fileSystem(new Win32FileSystem());
  const DWORD present = GetLogicalDrives();
  for (int drive = 0; drive < 26; ++drive) {
    if ((present & (1u << drive)) == 0) continue;
    const char letter = static_cast<char>('a' + drive);
    std::wstring directory = RootOf(letter);
    // The C runtime counts drives from 1: C is bit 2 of the mask and index 2 of directories_, but
    // number 3 here. Given no buffer, the call allocates one that the caller must free. On failure
    // the root set above stays.
    if (wchar_t* kept = _wgetdcwd(drive + 1, nullptr, 0)) {
      directory = kept;
      std::free(kept);
    }
    const FsResult<std::wstring> full = FullPathName(directory);
    // The best spelling available is kept: as on disk, else the system's full path, else the bare
    // root. A present drive thus gets a directory even if it cannot be read, because an empty one
    // means "no such drive" to Resolve.
    const FsResult<std::wstring> spelt = full ? SpeltAsOnDisk(full.value) : full;
    fileSystem->directories_[static_cast<std::size_t>(drive)] =
        Utf8FromWide(spelt  ? spelt.value
                     : full ? full.value
                            : RootOf(letter));
  }
  // Also counted from 1, so 3 gives 'c'. An answer out of range leaves the default of current_ in
  // place.
  const int currentDrive = _getdrive();
  if (currentDrive >= 1 && currentDrive <= 26) {
    fileSystem->current_ = static_cast<char>('a' + currentDrive - 1);
  }
  return fileSystem;
}

std::vector<Drive> Win32FileSystem::Drives() const {
  std::vector<Drive> drives;
  const DWORD size = GetLogicalDriveStringsW(0, nullptr);
  std::wstring roots(size, L'\0');
  const DWORD length = GetLogicalDriveStringsW(size, roots.data());
  // The list is a run of null-ended roots with one more null at its end. For C and D the roots
  // start at 0 and 4, and `length`, which leaves out the last null, is 8 and ends the loop.
  for (std::size_t at = 0; at < length && roots[at] != L'\0'; at = roots.find(L'\0', at) + 1) {
    const wchar_t* root = roots.c_str() + at;
    const auto letter = static_cast<char>(root[0]);
    if (!IsDriveLetter(letter)) continue;
    wchar_t label[MAX_PATH + 1] = L"";
    // A drive whose volume cannot be read, such as one without a medium, is still listed, with an
    // empty label.
    if (!GetVolumeInformationW(root, label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0)) {
      label[0] = L'\0';
    }
    drives.push_back(Drive{LowerDriveLetter(letter), Utf8FromWide(label)});
  }
  return drives;
}

FsError Win32FileSystem::ChangeDrive(std::string_view text) {
  if (text.empty()) return FsError::InvalidName;
  if (!IsDriveLetter(text.front())) return FsError::NotFound;
  const char letter = LowerDriveLetter(text.front());
  if ((GetLogicalDrives() & (1u << DriveIndex(letter))) == 0) return FsError::NotFound;
  // A drive without a medium cannot say what its root is.
  if (GetFileAttributesW(RootOf(letter).c_str()) == INVALID_FILE_ATTRIBUTES) {
    const DWORD code = GetLastError();
    return code == ERROR_NOT_READY ? FsError::NoMedium : ErrorFromWin32(code);
  }
  std::string& directory = directories_[DriveIndex(letter)];
  // A drive that appeared after ForThisProcess ran has no directory yet and starts at its root.
  // current_ is set last, so a failed change keeps the old drive.
  if (directory.empty()) directory = Utf8FromWide(RootOf(letter));
  current_ = letter;
  return FsError::None;
}

std::string Win32FileSystem::CurrentDirectory(char drive) const {
  // 0 asks for the current drive. A drive that this object has no directory for gives an empty
  // string.
  const char letter = drive == 0 ? current_ : drive;
  if (!IsDriveLetter(letter)) return std::string();
  return directories_[DriveIndex(letter)];
}

FsResult<Win32FileSystem::Resolved> Win32FileSystem::Resolve(std::string_view text,
                                                             bool keepPattern) const {
  // The system's calls take null-ended strings, so a null inside the text would silently cut the
  // path short.
  if (text.size() > kMaxPathLength || text.find('\0') != std::string_view::npos) {
    return FsError::InvalidName;
  }
  Resolved resolved;
  resolved.drive = current_;
  if (NamesDrive(text)) {
    resolved.drive = DriveLetterPrefix(text);
    text.remove_prefix(2);
  }
  const std::string& directory = directories_[DriveIndex(resolved.drive)];
  if (directory.empty()) return FsError::NotFound;
  const std::size_t separator = text.find_last_of("\\/");
  const std::string_view lastAsGiven =
      separator == std::string_view::npos ? text : text.substr(separator + 1);
  // Both flags are set whatever `keepPattern` says, since callers that accept no pattern use them
  // to refuse the name.
  resolved.wildcard = HasWildcard(lastAsGiven);
  resolved.wildcardInFolder =
      separator != std::string_view::npos && HasWildcard(text.substr(0, separator));
  std::string_view folder = text;
  std::string_view last;
  // The pattern must not go through GetFullPathNameW, which drops trailing dots: "*.", the names
  // without an extension, would become "*" and match everything.
  if (keepPattern && resolved.wildcard) {
    last = lastAsGiven;
    folder.remove_suffix(last.size());
  }
  // Only the joining is ours; the system makes the joined path full by its own rules.
  std::string joined;
  // With C current at "C:\Web", "\a.htm" becomes "C:\a.htm" and "a.htm" becomes "C:\Web\a.htm",
  // while "D:a.htm" counts from D's own directory. As the drive is put in front, a text that
  // starts with two separators stays on the drive instead of naming a network share.
  if (!text.empty() && IsSeparator(text.front())) {
    joined = {UpperDriveLetter(resolved.drive), ':'};
  } else {
    joined = directory;
    if (!IsSeparator(joined.back())) joined.push_back('\\');
  }
  joined.append(folder);
  const std::optional<std::wstring> wide = WideFromUtf8(joined);
  const std::optional<std::wstring> pattern = WideFromUtf8(last);
  if (!wide || !pattern) return FsError::NotFound;
  FsResult<std::wstring> full = FullPathName(*wide);
  if (!full) return full.error;
  resolved.full = std::move(full.value);
  if (!pattern->empty()) {
    if (resolved.full.back() != L'\\') resolved.full.push_back(L'\\');
    resolved.full += *pattern;
  }
  return resolved;
}

FsResult<std::wstring> Win32FileSystem::ResolveDirectory(std::string_view text) const {
  FsResult<Resolved> resolved = Resolve(text, false);
  if (!resolved) return resolved.error;
  if (resolved.value.wildcard || resolved.value.wildcardInFolder) return FsError::InvalidName;
  const DWORD attributes = GetFileAttributesW(ApiPath(resolved.value.full).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return ErrorFromWin32(GetLastError());
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return FsError::NotADirectory;
  // Returning the on-disk spelling means that ChangeDirectory stores "C:\Web" even when the caller
  // typed "c:\WEB".
  return SpeltAsOnDisk(resolved.value.full);
}

FsError Win32FileSystem::ChangeDirectory(std::string_view path) {
  // The directory belongs to the drive that the path names, and current_ is left alone: "D:\Web"
  // moves D's directory while C stays current.
  const char letter = NamesDrive(path) ? DriveLetterPrefix(path) : current_;
  FsResult<std::wstring> directory = ResolveDirectory(path);
  if (!directory) return directory.error;
  directories_[DriveIndex(letter)] = Utf8FromWide(directory.value);
  return FsError::None;
}

FsResult<std::string> Win32FileSystem::FullDirectoryPath(std::string_view path) const {
  FsResult<std::wstring> directory = ResolveDirectory(path);
  if (!directory) return directory.error;
  return Utf8FromWide(directory.value);
}

FsResult<bool> Win32FileSystem::FindFile(std::string_view nameOrPattern) const {
  FsResult<Resolved> resolved = Resolve(nameOrPattern, true);
  // A miss is the answer false, not an error. Other failures, such as a drive without a medium,
  // are passed on so that the caller can tell them from an absent file.
  if (IsMiss(resolved.error)) return false;
  if (!resolved) return resolved.error;
  const std::wstring& full = resolved.value.full;
  if (resolved.value.wildcardInFolder || full.back() == L'\\') return false;
  WIN32_FIND_DATAW found;
  FindHandle search(FindFirst(ApiPath(full), found));
  if (!search.ok()) {
    const FsError error = ErrorFromWin32(GetLastError());
    if (IsMiss(error)) return false;
    return error;
  }
  // The first match may be an entry that IsShownEntry leaves out, so the search goes on until one
  // is shown or the matches end.
  do {
    if (IsShownEntry(found, false)) return true;
  } while (FindNextFileW(search.get(), &found));
  return false;
}

FsResult<std::wstring> Win32FileSystem::ResolveSingleFile(std::string_view name,
                                                          WIN32_FILE_ATTRIBUTE_DATA* data) const {
  FsResult<Resolved> resolved = Resolve(name, false);
  if (!resolved) return resolved.error;
  if (resolved.value.wildcard || resolved.value.wildcardInFolder) return FsError::InvalidName;
  const std::wstring& full = resolved.value.full;
  // A trailing separator names a folder, whatever is on disk.
  if (full.back() == L'\\') return FsError::NotAFile;
  WIN32_FILE_ATTRIBUTE_DATA attributes;
  if (!GetFileAttributesExW(ApiPath(full).c_str(), GetFileExInfoStandard, &attributes)) {
    return ErrorFromWin32(GetLastError());
  }
  if ((attributes.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return FsError::NotAFile;
  if (data != nullptr) *data = attributes;
  return full;
}

FsResult<std::uint64_t> Win32FileSystem::FileLength(std::string_view name) const {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  FsResult<std::wstring> full = ResolveSingleFile(name, &data);
  if (!full) return full.error;
  // The high half is widened before the shift, which would otherwise exceed its 32 bits. High 1
  // and low 0 give 4294967296.
  return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

FsResult<std::unique_ptr<InputFile>> Win32FileSystem::OpenForReading(std::string_view name) const {
  FsResult<std::wstring> full = ResolveSingleFile(name);
  if (!full) return full.error;
  return Win32InputFile::Open(ApiPath(full.value));
}

FsResult<std::string> Win32FileSystem::ResolveFilePath(std::string_view name) const {
  FsResult<std::wstring> full = ResolveSingleFile(name);
  if (!full) return full.error;
  FsResult<std::wstring> spelt = SpeltAsOnDisk(full.value);
  if (!spelt) return spelt.error;
  return Utf8FromWide(spelt.value);
}

FsResult<std::vector<std::string>> Win32FileSystem::ShownNames(const std::wstring& apiPattern,
                                                               bool directories) const {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  FindHandle search(FindFirst(apiPattern, found));
  if (!search.ok()) {
    const FsError error = ErrorFromWin32(GetLastError());
    // No match is an empty list, not an error.
    if (error == FsError::NotFound) return names;
    return error;
  }
  do {
    if (IsShownEntry(found, directories)) names.push_back(Utf8FromWide(found.cFileName));
  } while (FindNextFileW(search.get(), &found));
  SortIgnoringCase(names);
  return names;
}

FsResult<std::vector<std::string>> Win32FileSystem::ListDirectories(
    std::string_view directory) const {
  FsResult<std::wstring> full = ResolveDirectory(directory);
  if (!full) return full.error;
  return ShownNames(ApiPath(JoinWide(full.value, L"*")), true);
}

FsResult<std::vector<std::string>> Win32FileSystem::ListFiles(std::string_view directory,
                                                              std::string_view pattern) const {
  // The length 3 is given because the literal holds a null, at which a plain conversion would
  // stop. Refusing separators keeps the search inside `directory`.
  if (pattern.find_first_of(std::string_view("\\/\0", 3)) != std::string_view::npos) {
    return FsError::InvalidName;
  }
  FsResult<std::wstring> full = ResolveDirectory(directory);
  if (!full) return full.error;
  const std::optional<std::wstring> widePattern = WideFromUtf8(pattern);
  if (!widePattern || widePattern->empty()) return std::vector<std::string>();
  return ShownNames(ApiPath(JoinWide(full.value, *widePattern)), false);
}

FsResult<std::string> Win32FileSystem::ToDrivePath(std::string_view hostPath) const {
  const std::optional<std::wstring> wide = WideFromUtf8(hostPath);
  if (!wide || wide->empty()) return FsError::NotFound;
  FsResult<std::wstring> full = FullPathName(*wide);
  if (!full) return full.error;
  FsResult<std::wstring> spelt = SpeltAsOnDisk(full.value);
  // The path need not exist: if its on-disk spelling cannot be had, the full path is returned as
  // the system formed it.
  return Utf8FromWide(spelt ? spelt.value : full.value);
}

FsResult<std::string> Win32FileSystem::ToHostPath(std::string_view drivePath) const {
  // Nothing is looked up on disk and wildcards are not refused, so the result may name something
  // that does not exist.
  FsResult<Resolved> resolved = Resolve(drivePath, false);
  if (!resolved) return resolved.error;
  return Utf8FromWide(resolved.value.full);
}

HostFileLookup Win32FileSystem::LookUpHostFile(std::string_view hostPath) const {
  HostFileLookup lookup;
  const auto fail = [&lookup](FsError error) {
    lookup.error = error;
    lookup.hostReason = std::string(Describe(error));
    return lookup;
  };
  const std::optional<std::wstring> wide = WideFromUtf8(hostPath);
  if (!wide || wide->empty()) return fail(FsError::NotFound);
  // A relative name counts from the process's working directory, as the command line meant.
  FsResult<std::wstring> full = FullPathName(*wide);
  if (!full) return fail(full.error);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(ApiPath(full.value).c_str(), GetFileExInfoStandard, &data)) {
    return fail(ErrorFromWin32(GetLastError()));
  }
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return fail(FsError::NotAFile);
  const std::size_t start = LastComponentStart(full.value);
  std::wstring directory = full.value.substr(0, start);
  // "C:\Web\a.htm" splits at 7 into "C:\Web\" and "a.htm", and the folder loses its last
  // separator. A root of three characters keeps it, because "C:" alone would mean the drive's
  // current directory.
  if (directory.size() > 3) directory.pop_back();
  FsResult<std::wstring> spelt = SpeltAsOnDisk(directory);
  if (!spelt) return fail(spelt.error);
  lookup.hostDirectory = Utf8FromWide(spelt.value);
  // Only the folder gets its on-disk spelling; the name keeps the letter case it was given in.
  lookup.name = Utf8FromWide(std::wstring_view(full.value).substr(start));
  return lookup;
}

}  // namespace pagetally::fs
