// SPDX-License-Identifier: MIT
#pragma once

// The file system as the program sees it: drive letters, a current drive, a current
// directory per drive, paths written with "\" or "/", names matched without regard to
// letter case. Every operation reports failure as a value; none throws.
//
// Paths in and out are drive paths ("C:\Web\site", "C:\" at a drive's root). A name
// without a drive is resolved against the current directory of the current drive; a
// name that begins with a separator starts at the root of the current drive; "X:name"
// is resolved against drive X's current directory. Text is bytes: names are used as
// host file names byte for byte.
//
// One FileSystem belongs to one thread at a time, its const queries included: while a
// lookup session is open (BeginLookupSession), the queries that look at the disk (the
// search, lengths, opening, the listings, FullDirectoryPath, ToHostPath and the others
// that resolve a path) fill the session's caches although they are const. Threads that
// work side by side each use a FileSystem of their own.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/FsError.h"

namespace pagetally::fs {

class SharedFirstLooks;

// The longest path that any supported system accepts (the Windows limit, counted here in
// bytes): a longer name names nothing, whatever "." and ".." would make of it.
inline constexpr std::size_t kMaxPathLength = 32767;

struct Drive {
  char letter = 'c';  // lower case, as the drive list shows it
  std::string label;  // empty when the drive shows no label
};

// What the host says of a file that a command line names by a host path.
struct [[nodiscard]] HostFileLookup {
  FsError error = FsError::None;  // NotFound: nothing is there; NotAFile: no ordinary file
  std::string hostReason;         // the host's own words for the error, for messages
  std::string hostDirectory;      // the directory that holds the file: absolute, links resolved
  std::string name;               // the file's last component, as given
  bool ok() const { return error == FsError::None; }
};

// Where a file is: its drive path and its host path, both spelt as on disk.
struct FileLocation {
  std::string drivePath;
  std::string hostPath;
};

// What tells a file's bytes apart while nobody changes the file: two open files with equal
// identities hold the same bytes.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t changeSeconds = 0;  // the last change of the file's bytes or attributes
  std::int64_t changeNanoseconds = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// What a lookup session saw of an ordinary file when it first looked at it. The texts are
// the file system's own, valid until its next call: a walk asks this for every entry.
struct SeenFile {
  FileIdentity identity;
  std::string_view hostPath;
  std::string_view drivePath;  // where the session worked it out already, else empty
};

// What tells directories apart however they are reached: two paths, through links or
// not, lead to the same directory exactly when their identities are equal.
struct DirectoryIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  auto operator<=>(const DirectoryIdentity&) const = default;
};

// A file opened for reading from its start to its end through Read, or, where CanReadAt
// says so, at any offsets through ReadAt, by several threads at once.
class InputFile {
 public:
  virtual ~InputFile() = default;
  // Reads up to `size` bytes into `buffer`. Returns the count read, 0 at end of file,
  // or -1 when the read failed.
  virtual std::int64_t Read(char* buffer, std::size_t size) = 0;

  // The file's identity as of now; none when the file cannot tell.
  virtual std::optional<FileIdentity> Identity() const { return std::nullopt; }
  // The file's identity when it was opened, which a file that checked itself then knows
  // without asking again.
  virtual std::optional<FileIdentity> IdentityAtOpen() const { return Identity(); }

  // The host path that the file was opened by, empty when it has none.
  virtual std::string_view HostPath() const { return {}; }

  // Whether ReadAt works: the file's bytes may be read at any offset, from several threads
  // at once, without moving the position that Read goes on from.
  virtual bool CanReadAt() const { return false; }
  // Reads up to `size` bytes at `offset` into `buffer`. Returns the count read, 0 at or past
  // the end of the file, or -1 when the read failed.
  virtual std::int64_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) {
    (void)offset;
    (void)buffer;
    (void)size;
    return -1;
  }

  // When the next bytes that Read would give lie in a hole of the file (bytes that were
  // never written and read as zeros), moves on to the hole's end and returns the count
  // skipped; otherwise 0.
  virtual std::uint64_t SkipHole() { return 0; }
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The drives in letter order.
  virtual std::vector<Drive> Drives() const = 0;
  // Lower-case letter of the current drive.
  virtual char CurrentDrive() const = 0;
  // Makes current the drive that the first character of `text` names ("d", "D:", "d: [X]").
  // NotFound for a letter with no drive, NoMedium for a drive whose volume is gone; the
  // current drive then stays as it was.
  virtual FsError ChangeDrive(std::string_view text) = 0;
  // The current directory of `drive` (0 for the current drive) as a drive path, spelt as
  // on disk, with an upper-case letter: "C:\Web\site", "C:\" at the root. Either case of
  // letter; empty for a letter with no drive.
  virtual std::string CurrentDirectory(char drive = 0) const = 0;
  // Makes `path` the current directory of its drive. The current drive does not change,
  // so a path on another drive only moves that drive's current directory. On failure
  // nothing changes.
  virtual FsError ChangeDirectory(std::string_view path) = 0;
  // The absolute drive path of an existing directory, spelt as on disk.
  virtual FsResult<std::string> FullDirectoryPath(std::string_view path) const = 0;

  // The file search: whether at least one file matches `nameOrPattern`. "*" and "?" in the
  // last component are wildcards. Only ordinary files count: no directories, devices or
  // FIFOs, no hidden names (leading "."), no files whose Windows attributes say hidden or
  // system. A search that cannot be carried out reports an error instead of an answer
  // (a refused directory, a drive without a medium); a missing file or directory is the
  // answer false. "?" is one character; a pattern ending in ".*" also matches names
  // without a dot, one ending in "." only those; a wildcard in a directory component
  // finds nothing.
  virtual FsResult<bool> FindFile(std::string_view nameOrPattern) const = 0;
  // Length in bytes of the ordinary file that `name` denotes. A name with a wildcard is
  // InvalidName, never the length of some file that matches it.
  virtual FsResult<std::uint64_t> FileLength(std::string_view name) const = 0;
  // Opens the ordinary file that `name` denotes (no wildcards) for reading. Never blocks
  // on a FIFO or device: those are refused. The file is never null when the result is ok.
  virtual FsResult<std::unique_ptr<InputFile>> OpenForReading(std::string_view name) const = 0;
  // What this lookup session's own look at the file that OpenForReading would open for
  // `name` saw, without asking the host again: none outside a session, and none where the
  // session has not looked at that file itself. Equal identities mean equal bytes and
  // attributes, so a caller that read a file of this identity before may use what it read
  // instead of opening the file again.
  virtual std::optional<SeenFile> SeenInSession(std::string_view name) const {
    static_cast<void>(name);
    return std::nullopt;
  }
  // The drive path, spelt as on disk, of the file that OpenForReading opens for `name`:
  // where a name that matched without regard to case (or by another rule of the search)
  // really leads.
  virtual FsResult<std::string> ResolveFilePath(std::string_view name) const = 0;
  // The same file's drive path and host path together.
  virtual FsResult<FileLocation> LocateFile(std::string_view name) const {
    FsResult<std::string> drivePath = ResolveFilePath(name);
    if (!drivePath) return drivePath.error;
    FsResult<std::string> hostPath = ToHostPath(drivePath.value);
    if (!hostPath) return hostPath.error;
    return FileLocation{std::move(drivePath.value), std::move(hostPath.value)};
  }

  // Names of the visible subdirectories of `directory`, sorted without regard to case.
  virtual FsResult<std::vector<std::string>> ListDirectories(std::string_view directory) const = 0;
  // The entries of `directory` that neither listing shows nor passes over by rule because
  // the host cannot reach them: a path longer than the host takes, a look that it refuses
  // or fails. Names that begin with "." are passed over, as the listings pass them.
  struct UnreachableEntry {
    std::string name;
    FsError error = FsError::None;
    std::string hostReason;  // the host's own words, for messages
    bool file = false;       // the folder's listing says it is an ordinary file
  };
  virtual FsResult<std::vector<UnreachableEntry>> ListUnreachable(
      std::string_view /*directory*/) const {
    return std::vector<UnreachableEntry>{};
  }
  // Names of the files in `directory` that the search would find for `pattern`, sorted
  // without regard to case.
  virtual FsResult<std::vector<std::string>> ListFiles(std::string_view directory,
                                                       std::string_view pattern) const = 0;
  // A superset of ListFiles, taken from the folder's own listing without a look at each
  // file: a caller that can spread the per-file work keeps the names for which
  // IsListedFileShown holds, and has exactly what ListFiles gives.
  virtual FsResult<std::vector<std::string>> ListFileCandidates(std::string_view directory,
                                                                std::string_view pattern) const {
    return ListFiles(directory, pattern);
  }
  // Whether `name`, as ListFileCandidates gave it for `directory`, is one that ListFiles
  // shows.
  virtual bool IsListedFileShown(std::string_view /*directory*/, std::string_view /*name*/) const {
    return true;
  }

  // The identity of the directory that the drive path `directory` leads to, links
  // followed; none when it cannot be asked, or where the file system cannot tell.
  virtual std::optional<DirectoryIdentity> IdentifyDirectory(std::string_view directory) const {
    (void)directory;
    return std::nullopt;
  }
  // What a walk of a folder tree needs to know of a directory before it goes in.
  struct DirectoryFacts {
    DirectoryIdentity identity;
    bool link = false;     // the path's last component is itself a symbolic link
    std::string realPath;  // for a link: the host path with every link resolved
    bool pseudo = false;   // on a pseudo file system (proc, sysfs, ...): views of the kernel
    // The size of the directory itself where the host tells it (0 where not): roughly how
    // many names it holds, so that a walk can start the long listings first.
    std::uint64_t listingBytes = 0;
  };
  // The facts of `directory`, none when it cannot be asked. Its file system is asked only
  // where its device is not that of `parent` (a mount point), since that costs a call per
  // directory otherwise; a walk's top passes no parent.
  virtual std::optional<DirectoryFacts> DescribeDirectory(std::string_view directory,
                                                          const DirectoryIdentity* parent) const {
    (void)parent;
    const std::optional<DirectoryIdentity> identity = IdentifyDirectory(directory);
    if (!identity) return std::nullopt;
    return DirectoryFacts{*identity, false, std::string(), false};
  }
  // The host path of `directory` with every link resolved; empty when it cannot be had.
  virtual std::string RealHostPath(std::string_view directory) const {
    const FsResult<std::string> host = ToHostPath(directory);
    return host ? host.value : std::string();
  }

  // Whether a new file could be created in `directory`.
  virtual bool IsWritableDirectory(std::string_view directory) const = 0;
  // Replaces the file at `path` with `bytes`: written to a temporary file in the same
  // directory and renamed over the old one, so a failure leaves the old file as it was.
  // A read-only old file is refused (AccessDenied); its mode passes to the new contents.
  virtual FsError ReplaceFile(std::string_view path, std::string_view bytes) = 0;
  // Removes the ordinary file at `path` (no wildcards). A file system that cannot remove
  // files refuses (AccessDenied).
  virtual FsError RemoveFile(std::string_view /*path*/) { return FsError::AccessDenied; }
  // Makes `directory` and whichever of its parents are missing. None when it is there
  // already as a directory.
  virtual FsError CreateDirectories(std::string_view directory) = 0;

  // Mapping between drive paths and the host's own paths (identity on a host that has
  // drive letters). ToDrivePath fails for a host path on no drive. ToHostPath matches the
  // existing part of the path without regard to case and keeps the rest as given.
  virtual FsResult<std::string> ToDrivePath(std::string_view hostPath) const = 0;
  virtual FsResult<std::string> ToHostPath(std::string_view drivePath) const = 0;
  // The file that `hostPath` names, a host path as a command line gives it (a relative one
  // against the process's working directory), whether or not it lies on a drive.
  virtual HostFileLookup LookUpHostFile(std::string_view hostPath) const = 0;
  // The host's own words for why the ordinary file `name` cannot be opened for reading now
  // ("Permission denied"), for messages; empty when it can, when `name` is no ordinary
  // file, or when the host has no words of its own.
  virtual std::string WhyNotReadable(std::string_view /*name*/) const { return std::string(); }
  // `hostPath` as a command line gives it, absolute (a relative one against the process's
  // working directory), with "." and ".." taken away by their text alone. A file system
  // whose host paths do not depend on a working directory takes them as they are.
  virtual FsResult<std::string> AbsoluteHostPath(std::string_view hostPath) const {
    return std::string(hostPath);
  }

  // While a lookup session is open, each folder that the search looks into is read once
  // and indexed, so that many lookups in one big folder cost one reading of it; files
  // that appear meanwhile may go unseen until it closes, and a file's length is the one
  // seen at its first look. Outside a session each call reads what it needs afresh.
  // Sessions nest; LookupSession opens one for a scope.
  virtual void BeginLookupSession() {}
  virtual void EndLookupSession() {}
  // Tells the open session that `name`, a bare name in the current directory, is not
  // asked for again in it (a site's page once its scan is done): what the session keeps
  // of that name and its file may go, so that a session kept from page to page holds what
  // the pages share. A later question about it is answered afresh.
  virtual void ForgetInSession(std::string_view name) const { static_cast<void>(name); }
  // About how many bytes the open session's caches hold; 0 when none is open or where the
  // file system keeps none. A session that spans many scans is renewed past a bound.
  virtual std::size_t LookupSessionBytes() const { return 0; }
  // From now on the lookup sessions take a file's first look from `looks` where another
  // file system of the run looked already, and leave theirs there (SharedFirstLooks.h);
  // null: each session looks for itself. `looks` outlives the sessions that use it. A file
  // system that keeps no first looks ignores it.
  virtual void ShareFirstLooks(SharedFirstLooks* looks) { static_cast<void>(looks); }
};

}  // namespace pagetally::fs
