// SPDX-License-Identifier: MIT
#include "platform/fs/SessionAnswers.h"

#include <algorithm>
#include <utility>

#include "platform/fs/FileSystem.h"

namespace pagetally::fs {

namespace {

// A rough cost of one hashed entry beside its key's text: the node, the key's heap
// block and the value.
constexpr std::size_t kEntryBytes = 128;
// Texts from this long on are resolved by LexicalResume; shorter ones cost less walked
// again than compared.
constexpr std::size_t kResumedLength = 256;

}  // namespace

// A key is the drive, then a NUL and the text for each component, then one mark for the ending.
// Drive c with current {a, b} and relative "../x/" starts as c NUL a NUL b, loses b to the "..",
// and ends as c NUL a NUL x followed by "/".
const std::string& SessionAnswers::Key(char drive, const std::vector<std::string>& current,
                                       std::string_view relative) {
  // No component holds a NUL, nor a separator: the key is the path's one spelling.
  key_.clear();
  key_ += drive;
  if (relative.empty() || !IsSeparator(relative.front())) AppendComponents(key_, current);
  return Extend(relative);
}

// NoteDirectory built the prefix just as the other overload starts its key, drive and components
// without the ending mark, so both give the same key for the same path.
const std::string& SessionAnswers::Key(const Directory& current, std::string_view relative) {
  key_.assign(current.prefix);
  return Extend(relative);
}

// The NUL goes before each component, not between them, so cutting the key at its last NUL removes
// exactly one component and leaves the drive letter at the least.
void SessionAnswers::AppendComponents(std::string& key,
                                      const std::vector<std::string>& components) {
  for (const std::string& component : components) {
    key += '\0';
    key += component;
  }
}

const std::string& SessionAnswers::Extend(std::string_view relative) {
  // Both branches must spell a path the same way, or one path would get two answers. Texts longer
  // than kMaxPathLength take the plain walk below.
  if (relative.size() >= kResumedLength && relative.size() <= kMaxPathLength) {
    // Each ".." below the text's own components takes one of the key's away.
    for (std::size_t below = resume_.Resolve(relative, resumedParts_); below > 0; --below) {
      const std::size_t last = key_.rfind('\0');
      // With no NUL left the key is down to its drive letter: further ".." stay at the root.
      if (last == std::string::npos) break;
      key_.resize(last);
    }
    for (const std::string_view part : resumedParts_) {
      key_ += '\0';
      key_ += part;
    }
    key_ += IsSeparator(relative.back()) ? '/' : '.';
    return key_;
  }
  ForEachComponent(relative, [this](std::string_view part) {
    if (part == ".") return;
    if (part == "..") {
      // Each component starts with a NUL; ".." at the root stays there.
      if (const std::size_t last = key_.rfind('\0'); last != std::string::npos) key_.resize(last);
      return;
    }
    key_ += '\0';
    key_ += part;
  });
  // An empty text gets the "." mark; testing for it first keeps back() off an empty view. The mark
  // gives "x" and "x/" separate answers.
  key_ += !relative.empty() && IsSeparator(relative.back()) ? '/' : '.';
  return key_;
}

// An answer already there is returned untouched and not counted again. Map nodes do not move on a
// rehash, so the pointers that NoteAsked stores stay good until ForgetName erases the node.
SessionAnswers::Name& SessionAnswers::NoteName(const std::string& key) {
  const auto [slot, added] = names_.try_emplace(key);
  if (added) bytes_ += key.size() + kEntryBytes;
  return slot->second;
}

const SessionAnswers::Directory* SessionAnswers::NoteDirectory(std::string key,
                                                               Directory directory) {
  // Summed up before try_emplace, which may move the key and the components away.
  std::size_t bytes = key.size() + kEntryBytes;
  for (const std::string& component : directory.components) bytes += component.size() + 32;
  const auto [slot, added] = directories_.try_emplace(std::move(key), std::move(directory));
  if (added) {
    // The prefix is appended to in place, so the caller hands in a Directory whose prefix is still
    // empty.
    Directory& noted = slot->second;
    noted.prefix += noted.drive;
    AppendComponents(noted.prefix, noted.components);
    bytes_ += bytes + noted.prefix.size();
  }
  return &slot->second;
}

// The first directory noted for a text stays; a later call with the same text changes nothing.
void SessionAnswers::NoteDirectoryText(std::string_view text, const Directory* directory) {
  if (directoryTexts_.try_emplace(std::string(text), directory).second) {
    bytes_ += text.size() + kEntryBytes;
  }
}

// Only lower-case letters have a slot, c being slot 2; any other character gives null here and is
// ignored by SetCurrent.
const SessionAnswers::Directory* SessionAnswers::Current(char drive) const {
  return drive >= 'a' && drive <= 'z' ? current_[static_cast<std::size_t>(drive - 'a')] : nullptr;
}

void SessionAnswers::SetCurrent(char drive, const Directory* directory) {
  if (drive >= 'a' && drive <= 'z') current_[static_cast<std::size_t>(drive - 'a')] = directory;
}

void SessionAnswers::NoteAsked(const Directory& directory, std::string_view text, Name* name) {
  if (directory.asked.try_emplace(std::string(text), name).second) {
    // Counts entries, so two spellings of one name asked from the same directory count twice, and
    // each needs its own ForgetAsked.
    ++name->askedFrom;
    bytes_ += text.size() + kEntryBytes;
  }
}

void SessionAnswers::ForgetAsked(const Directory& directory, std::string_view text) {
  const auto known = directory.asked.find(text);
  if (known == directory.asked.end()) return;
  // Lowered through the entry before that is erased, and while the name still exists: ForgetName
  // refuses to drop a name until this count is zero.
  --known->second->askedFrom;
  directory.asked.erase(known);
  bytes_ -= std::min(bytes_, text.size() + kEntryBytes);
}

bool SessionAnswers::ForgetName(const std::string& key) {
  const auto known = names_.find(key);
  if (known == names_.end() || known->second.askedFrom > 0) return false;
  // Host and drive path texts are taken off too, which callers add through CountText. The min
  // keeps the unsigned total from wrapping if less was counted than is taken off.
  bytes_ -= std::min(bytes_, key.size() + kEntryBytes + known->second.host.size() +
                                 known->second.drivePath.size());
  names_.erase(known);
  return true;
}

bool SessionAnswers::RootSeen(char drive) const {
  return std::find(roots_.begin(), roots_.end(), drive) != roots_.end();
}

}  // namespace pagetally::fs
