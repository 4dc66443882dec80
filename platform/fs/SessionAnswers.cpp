// SPDX-License-Identifier: MIT
#include "platform/fs/SessionAnswers.h"

#include <algorithm>
#include <utility>

namespace pagetally::fs {

namespace {

// A rough cost of one hashed entry beside its key's text: the node, the key's heap
// block and the value.
constexpr std::size_t kEntryBytes = 128;

}  // namespace

const std::string& SessionAnswers::Key(const ParsedPath& path) {
  key_.clear();
  key_ += path.drive;
  // No component holds a NUL, nor a separator: the key is the path's one spelling.
  for (const std::string& component : path.components) {
    key_ += '\0';
    key_ += component;
  }
  key_ += path.endsWithSeparator ? '/' : '.';
  return key_;
}

SessionAnswers::Name& SessionAnswers::NoteName(const std::string& key) {
  const auto [slot, added] = names_.try_emplace(key);
  if (added) bytes_ += key.size() + kEntryBytes;
  return slot->second;
}

void SessionAnswers::NoteDirectory(std::string key, Directory directory) {
  std::size_t bytes = key.size() + kEntryBytes;
  for (const std::string& component : directory.components) bytes += component.size() + 32;
  if (directories_.try_emplace(std::move(key), std::move(directory)).second) bytes_ += bytes;
}

bool SessionAnswers::RootSeen(char drive) const {
  return std::find(roots_.begin(), roots_.end(), drive) != roots_.end();
}

}  // namespace pagetally::fs
