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

const std::string& SessionAnswers::Key(char drive, const std::vector<std::string>& current,
                                       std::string_view relative) {
  // No component holds a NUL, nor a separator: the key is the path's one spelling.
  key_.clear();
  key_ += drive;
  componentStarts_.clear();
  if (relative.empty() || !IsSeparator(relative.front())) {
    for (const std::string& component : current) {
      componentStarts_.push_back(key_.size());
      key_ += '\0';
      key_ += component;
    }
  }
  const char* const text = relative.data();
  const std::size_t size = relative.size();
  std::size_t i = 0;
  while (i < size) {
    if (IsSeparator(text[i])) {
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < size && !IsSeparator(text[end])) ++end;
    const std::string_view part(text + i, end - i);
    i = end;
    if (part == ".") continue;
    if (part == "..") {
      // ".." at the root stays there.
      if (!componentStarts_.empty()) {
        key_.resize(componentStarts_.back());
        componentStarts_.pop_back();
      }
      continue;
    }
    componentStarts_.push_back(key_.size());
    key_ += '\0';
    key_ += part;
  }
  key_ += !relative.empty() && IsSeparator(relative.back()) ? '/' : '.';
  return key_;
}

SessionAnswers::Name& SessionAnswers::NoteName(const std::string& key) {
  const auto [slot, added] = names_.try_emplace(key);
  if (added) bytes_ += key.size() + kEntryBytes;
  return slot->second;
}

const SessionAnswers::Directory* SessionAnswers::NoteDirectory(std::string key,
                                                               Directory directory) {
  std::size_t bytes = key.size() + kEntryBytes;
  for (const std::string& component : directory.components) bytes += component.size() + 32;
  const auto [slot, added] = directories_.try_emplace(std::move(key), std::move(directory));
  if (added) bytes_ += bytes;
  return &slot->second;
}

void SessionAnswers::NoteDirectoryText(std::string_view text, const Directory* directory) {
  if (directoryTexts_.try_emplace(std::string(text), directory).second) {
    bytes_ += text.size() + kEntryBytes;
  }
}

bool SessionAnswers::RootSeen(char drive) const {
  return std::find(roots_.begin(), roots_.end(), drive) != roots_.end();
}

}  // namespace pagetally::fs
