// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/fs/DrivePath.h"
#include "platform/fs/LexicalResume.h"
#include "platform/fs/StatedFile.h"
#include "platform/fs/TextHash.h"

namespace pagetally::fs {

// What one lookup session answered, by the path asked once "." and ".." are taken away
// from it: a site's pages name the same shared files, from folder after folder, and each
// such question is settled once per session instead of being resolved again on disk.
// Only answers are kept, never failures; the answers go with the session, as its folder
// indexes do.
class SessionAnswers {
 public:
  // What is known of one name asked from one directory.
  struct Name {
    std::int8_t found = -1;  // the search's answer: 1 or 0, -1 when not asked yet
    bool resolved = false;   // `host` holds the one file that the name denotes
    bool stated = false;     // `file` holds what the session's stat of that file saw
    std::string host;
    std::string drivePath;  // host's drive path, empty until asked for
    StatedFile file;
    std::uint32_t askedFrom = 0;  // the directories whose `asked` point here
  };
  // Where a change of directory led.
  struct Directory {
    char drive = 0;
    std::vector<std::string> components;
    std::string prefix;  // the key of its path, less the key's last character
    // The answers of relative texts asked while this was its drive's current directory,
    // by the text as asked: a scan asks the same entries from the same directories.
    mutable std::unordered_map<std::string, Name*, TextHash, std::equal_to<>> asked;
  };

  // The key of the path that `relative` names on `drive` (without its drive letter),
  // resolved against `current` unless it starts at the root, as ParseDrivePath resolves
  // it, in a buffer that the next call reuses. It is built without a parsed path, since
  // every lookup of a scan asks for one.
  const std::string& Key(char drive, const std::vector<std::string>& current,
                         std::string_view relative);
  // The same from `current`, an answer of this session, for a `relative` text that does not
  // start at the root.
  const std::string& Key(const Directory& current, std::string_view relative);

  Name* FindName(const std::string& key) {
    const auto known = names_.find(key);
    return known == names_.end() ? nullptr : &known->second;
  }
  // The answer of `key`, added empty when there is none; it stays where it is.
  Name& NoteName(const std::string& key);
  // Drops the answer of `key` unless a directory's `asked` still points to it. Returns
  // whether it went.
  bool ForgetName(const std::string& key);
  // Counts what an answer's text added.
  void CountText(std::size_t bytes) { bytes_ += bytes; }

  const Directory* FindDirectory(const std::string& key) const {
    const auto known = directories_.find(key);
    return known == directories_.end() ? nullptr : &known->second;
  }
  // Keeps where a change to `key` led; the answer stays where it is.
  const Directory* NoteDirectory(std::string key, Directory directory);
  // Where a change by `text`, which names its drive and starts at the drive's root, led:
  // such a text means the same wherever it is asked from, and a scan changes back to its
  // directory by the same text after every entry.
  const Directory* FindDirectoryByText(std::string_view text) const {
    const auto known = directoryTexts_.find(text);
    return known == directoryTexts_.end() ? nullptr : known->second;
  }
  void NoteDirectoryText(std::string_view text, const Directory* directory);

  // The directory that the session knows to be `drive`'s current one, null when it does
  // not know: only a change that the session answered or noted sets one.
  const Directory* Current(char drive) const;
  void SetCurrent(char drive, const Directory* directory);
  // The answer of `text` asked from `directory`, null when it was not asked from there.
  Name* FindAsked(const Directory& directory, std::string_view text) const {
    const auto known = directory.asked.find(text);
    return known == directory.asked.end() ? nullptr : known->second;
  }
  void NoteAsked(const Directory& directory, std::string_view text, Name* name);
  // Drops what NoteAsked kept of `text` asked from `directory`.
  void ForgetAsked(const Directory& directory, std::string_view text);

  bool RootSeen(char drive) const;
  void NoteRoot(char drive) { roots_.push_back(drive); }

  // About what the answers hold, in bytes.
  std::size_t bytes() const { return bytes_ + resume_.bytes(); }

 private:
  static void AppendComponents(std::string& key, const std::vector<std::string>& components);
  // Appends the components of `relative` to key_, "." and ".." taken away, and the mark
  // of a trailing separator.
  const std::string& Extend(std::string_view relative);

  std::unordered_map<std::string, Name, TextHash, std::equal_to<>> names_;
  std::unordered_map<std::string, Directory, TextHash, std::equal_to<>> directories_;
  std::array<const Directory*, 26> current_{};  // by drive letter, a to z
  std::unordered_map<std::string, const Directory*, TextHash, std::equal_to<>> directoryTexts_;
  std::vector<char> roots_;  // drives whose root was there
  std::string key_;
  LexicalResume resume_;  // long texts, which a climbing document makes
  std::vector<std::string_view> resumedParts_;
  std::size_t bytes_ = 0;
};

}  // namespace pagetally::fs
