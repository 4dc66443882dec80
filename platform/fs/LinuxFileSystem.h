// SPDX-License-Identifier: MIT
#pragma once

// The FileSystem on Linux. Drive letters map onto host directories: C: is the first
// root given (the host's "/" for ForThisHost), D:, E:, ... the others in order. The
// current drive and each drive's current directory live in this object; the process's
// own working directory is never changed, so several instances can work side by side.
//
// The const queries are not free of state: while a lookup session is open they read
// folders into `session_` and note what they stat there (see FileSystem.h), so an
// instance is never shared between threads that may query it at once.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/fs/DrivePath.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/FolderIndex.h"
#include "platform/fs/PathSearch.h"
#include "platform/fs/SessionAnswers.h"
#include "platform/fs/TextHash.h"

namespace pagetally::fs {

struct DriveRoot {
  std::string hostRoot;  // absolute host directory that the drive's root stands for
  std::string label;     // shown in the drive list; empty for none
  // A removable volume: the drive has no medium unless hostRoot is a mount point.
  bool mustBeMounted = false;
};

class LinuxFileSystem final : public FileSystem {
 public:
  // `roots[0]` becomes C:, the next D:, and so on up to Z:. `startHostDirectory` selects
  // the current drive and that drive's current directory; every other drive starts at
  // its root. A start directory on no drive leaves C: current at its root.
  LinuxFileSystem(std::vector<DriveRoot> roots, std::string_view startHostDirectory);

  // C: is "/", then one drive per volume mounted under /media, /run/media or /mnt, in
  // the sorted order of the mount points and labelled with the mount directory's name.
  // The process's working directory is the start directory.
  static std::unique_ptr<LinuxFileSystem> ForThisHost();

  std::vector<Drive> Drives() const override;
  char CurrentDrive() const override { return current_; }
  FsError ChangeDrive(std::string_view text) override;
  std::string CurrentDirectory(char drive = 0) const override;
  FsError ChangeDirectory(std::string_view path) override;
  FsResult<std::string> FullDirectoryPath(std::string_view path) const override;

  FsResult<bool> FindFile(std::string_view nameOrPattern) const override;
  FsResult<std::uint64_t> FileLength(std::string_view name) const override;
  FsResult<std::unique_ptr<InputFile>> OpenForReading(std::string_view name) const override;
  std::optional<SeenFile> SeenInSession(std::string_view name) const override;
  FsResult<std::string> ResolveFilePath(std::string_view name) const override;
  FsResult<FileLocation> LocateFile(std::string_view name) const override;

  FsResult<std::vector<std::string>> ListDirectories(std::string_view directory) const override;
  FsResult<std::vector<UnreachableEntry>> ListUnreachable(
      std::string_view directory) const override;
  FsResult<std::vector<std::string>> ListFiles(std::string_view directory,
                                               std::string_view pattern) const override;
  FsResult<std::vector<std::string>> ListFileCandidates(std::string_view directory,
                                                        std::string_view pattern) const override;
  bool IsListedFileShown(std::string_view directory, std::string_view name) const override;

  std::optional<DirectoryIdentity> IdentifyDirectory(std::string_view directory) const override;
  std::optional<DirectoryFacts> DescribeDirectory(std::string_view directory,
                                                  const DirectoryIdentity* parent) const override;
  std::string RealHostPath(std::string_view directory) const override;
  bool IsWritableDirectory(std::string_view directory) const override;
  FsError ReplaceFile(std::string_view path, std::string_view bytes) override;
  FsError RemoveFile(std::string_view path) override;
  FsError CreateDirectories(std::string_view directory) override;

  FsResult<std::string> ToDrivePath(std::string_view hostPath) const override;
  FsResult<std::string> ToHostPath(std::string_view drivePath) const override;
  HostFileLookup LookUpHostFile(std::string_view hostPath) const override;
  std::string WhyNotReadable(std::string_view name) const override;
  FsResult<std::string> AbsoluteHostPath(std::string_view hostPath) const override;

  void BeginLookupSession() override;
  void EndLookupSession() override;
  void ForgetInSession(std::string_view name) const override;
  std::size_t LookupSessionBytes() const override;
  void ShareFirstLooks(SharedFirstLooks* looks) override { firstLooks_ = looks; }

 private:
  struct DriveState {
    char letter;
    DriveRoot root;
    std::vector<std::string> current;  // components of the current directory, as on disk
    // When set, the current directory is this answer of the session, whose components
    // stand for `current`: a scan changes into each entry's directory and back, and
    // copying the components at each change cost more than the rest of the change.
    const SessionAnswers::Directory* currentAnswer = nullptr;
  };
  static const std::vector<std::string>& CurrentOf(const DriveState& drive) {
    return drive.currentAnswer != nullptr ? drive.currentAnswer->components : drive.current;
  }
  static void SetCurrent(DriveState& drive, std::vector<std::string> components) {
    drive.current = std::move(components);
    drive.currentAnswer = nullptr;
  }
  // Copies the session's current directories into the drives, before its answers go.
  void KeepCurrentDirectories() const;

  const DriveState* FindDrive(char letter) const;
  DriveState* FindDrive(char letter);
  FsResult<ParsedPath> Parse(std::string_view text) const;
  // The host root of the drive that `parsed` names, NoMedium when it is unavailable.
  FsResult<std::string> DriveHostRoot(const ParsedPath& parsed) const;
  // The host path of the first `count` components as they are spelt, for a drive that
  // needs no mount check; empty otherwise.
  std::string DirectHostPath(const ParsedPath& parsed, std::size_t count) const;
  FsResult<HostLocation> ResolveDirectory(std::string_view path) const;
  // The names in a folder, from the session's index of it when it has one.
  FsResult<DirectoryNames> FolderNames(const std::string& hostDirectory) const;
  // The directory that all of `parsed` names.
  FsResult<HostLocation> ResolveDirectory(const ParsedPath& parsed) const;
  // The directory of the first `count` components, looked up through `indexes`.
  FsResult<HostLocation> ResolveDirectory(const ParsedPath& parsed, std::size_t count,
                                          FolderIndexCache& indexes) const;
  // The host path of the one file that `name` denotes: the shown file that the search
  // counts where there is one, else any entry of that name.
  FsResult<std::string> ResolveSingleFile(std::string_view name) const;
  // Whether `path` (a file name without wildcards) spelt as it stands is a shown file.
  bool IsShownFileAsSpelt(const ParsedPath& path, FolderIndexCache& indexes) const;
  // The folder that a listing of `directory` for `pattern` reads, looked up through
  // `indexes`; a separator in the pattern or a wildcard in the folder is InvalidName.
  FsResult<HostLocation> ResolveListedFolder(std::string_view directory, std::string_view pattern,
                                             FolderIndexCache& indexes) const;
  // The folder indexes for one call: the open session's, else `local`.
  FolderIndexCache& Indexes(FolderIndexCache& local) const;
  // The drive letter and components of a host path on one of the drives.
  FsResult<ParsedPath> LocateHostPath(std::string_view hostPath) const;
  // ToDrivePath of an absolute host path spelt the one way (no empty, "." or ".."
  // component, no trailing separator, no "\"); empty on no drive.
  std::string PlainDrivePath(std::string_view hostPath) const;

  // The key of `text` in the session's answers; null outside a session and for a text
  // that cannot be parsed. Valid until the next call.
  const std::string* AnswerKey(std::string_view text) const;
  // A change that this object makes to the disk may change any answer.
  void ForgetAnswers() const {
    if (!answers_) return;
    KeepCurrentDirectories();
    answers_ = std::make_unique<SessionAnswers>();
  }
  // Makes `directory`, an answer of the session, its drive's current directory.
  void MoveTo(const SessionAnswers::Directory& directory);
  // The session's answer of `text`, a name in the current directory, asked before from
  // there, when the session knows that directory (`here`, else null); null when not asked
  // there.
  SessionAnswers::Name* AskedHere(std::string_view text,
                                  const SessionAnswers::Directory** here) const;
  FsError ChangeDirectoryUncached(std::string_view path);
  // `spelt`, when given, receives the host path of the file found where it is spelt as on
  // disk: what ResolveSingleFile answers for the same name.
  FsResult<bool> FindFileUncached(std::string_view nameOrPattern,
                                  std::string* spelt = nullptr) const;
  FsResult<std::string> ResolveSingleFileUncached(std::string_view name) const;
  // The session's answer for the one file that `name` denotes, resolved now if need be;
  // null outside a session, and when it cannot be resolved (then `error` says why, or
  // stays None where the session cannot keep the answer).
  SessionAnswers::Name* ResolvedName(std::string_view name, FsError* error) const;

  // Mutable for currentAnswer alone, which a const query may have to let go of.
  mutable std::vector<DriveState> drives_;
  char current_ = 'c';
  // What the open session answered (SessionAnswers.h), null while none is open.
  mutable std::unique_ptr<SessionAnswers> answers_;
  // The folder indexes of the open lookup session, null while none is open. Const
  // queries fill it (the pointer's constness does not reach it): no sharing between
  // threads.
  std::unique_ptr<FolderIndexCache> session_;
  int sessionDepth_ = 0;
  // First looks shared with the other file systems of a run; null: none.
  SharedFirstLooks* firstLooks_ = nullptr;
  // ToDrivePath's answers: the drives never change, and a site run asks for the same few
  // shared files from every page. Filled by a const call, so one file system serves one
  // thread.
  mutable std::unordered_map<std::string, std::string, TextHash, std::equal_to<>> drivePaths_;
  // The host path of SeenInSession's last answer where the session keeps none.
  mutable std::string seenHost_;
};

}  // namespace pagetally::fs
