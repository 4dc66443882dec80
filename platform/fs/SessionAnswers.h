// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/fs/DrivePath.h"
#include "platform/fs/StatedFile.h"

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
  };
  // Where a change of directory led.
  struct Directory {
    char drive = 0;
    std::vector<std::string> components;
  };

  // The key of the path that `relative` names on `drive` (without its drive letter),
  // resolved against `current` unless it starts at the root, as ParseDrivePath resolves
  // it, in a buffer that the next call reuses. It is built without a parsed path, since
  // every lookup of a scan asks for one.
  const std::string& Key(char drive, const std::vector<std::string>& current,
                         std::string_view relative);

  Name* FindName(const std::string& key) {
    const auto known = names_.find(key);
    return known == names_.end() ? nullptr : &known->second;
  }
  // The answer of `key`, added empty when there is none; it stays where it is.
  Name& NoteName(const std::string& key);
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

  bool RootSeen(char drive) const;
  void NoteRoot(char drive) { roots_.push_back(drive); }

  // About what the answers hold, in bytes.
  std::size_t bytes() const { return bytes_; }

 private:
  std::unordered_map<std::string, Name> names_;
  std::unordered_map<std::string, Directory> directories_;
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  std::unordered_map<std::string, const Directory*, TextHash, std::equal_to<>> directoryTexts_;
  std::vector<char> roots_;  // drives whose root was there
  std::string key_;
  std::vector<std::size_t> componentStarts_;  // where each component of key_ begins
  std::size_t bytes_ = 0;
};

}  // namespace pagetally::fs
