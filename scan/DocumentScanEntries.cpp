// SPDX-License-Identifier: MIT
// DocumentScan's entry operations and what the walk finds out about each entry: the search,
// the split into directory and name, the name read in a code page, where its file lies, why
// it cannot be used, and the opening of its file.
#include <memory>
#include <utility>

#include "platform/fs/CodePage.h"
#include "platform/fs/NameFolding.h"
#include "scan/DocumentScan.h"
#include "scan/EntrySplit.h"
#include "scan/ReadPage.h"

namespace pagetally::scan {

bool DocumentScan::EntryExists(std::string_view entry) const {
  if (entry.find_first_not_of(' ') == std::string_view::npos) return false;  // empty too
  const fs::FsResult<bool> found = fs_.FindFile(entry);
  return found.ok() && found.value;
}

bool DocumentScan::SplitEntry(std::string_view seekDir, std::string_view entry) {
  return !SplitEntryFields(seekDir, entry) || fs_.ChangeDirectory(dirName) == fs::FsError::None;
}

bool DocumentScan::SplitEntryFields(std::string_view seekDir, std::string_view entry) {
  // Copies into the fields keep their buffers from entry to entry, as split_'s do.
  SplitEntryText(seekDir, entry, split_);
  iSL = split_.iSL;
  fullFilePath = split_.fullFilePath;
  fileName = split_.fileName;
  if (!split_.dirName) return false;
  dirName = *split_.dirName;
  return true;
}

bool DocumentScan::AtSeekDir(std::string_view seekDir) {
  if (awayFromSeekDir_) awayFromSeekDir_ = fs_.ChangeDirectory(seekDir) != fs::FsError::None;
  return !awayFromSeekDir_;
}

namespace {

bool HasWildcard(std::string_view name) {
  // Two searches of one byte each: find_first_of asks memchr of the set for every byte,
  // and an absent entry can be 32 KB long.
  return name.find('*') != std::string_view::npos || name.find('?') != std::string_view::npos;
}

}  // namespace

void DocumentScan::NoteLocation(const fs::SeenFile& seen) {
  if (seen.hostPath.empty() || seen.drivePath.empty()) return NoteLocation(seen.hostPath);
  // The slot's texts keep their buffers from the last scan.
  EntryRecord& record = records_[static_cast<std::size_t>(iAll)];
  record.drivePath.assign(seen.drivePath);
  record.hostPath.assign(seen.hostPath);
}

void DocumentScan::NoteLocation(std::string_view host) {
  EntryRecord& record = records_[static_cast<std::size_t>(iAll)];
  // The file that was opened, or the session's look at it, knows where it is; looking its
  // name up again would walk the folders a second time.
  if (!host.empty()) {
    if (fs::FsResult<std::string> drivePath = fs_.ToDrivePath(host); drivePath) {
      record.drivePath = std::move(drivePath.value);
      record.hostPath.assign(host);
      return;
    }
  }
  if (fs::FsResult<fs::FileLocation> where = fs_.LocateFile(fileName); where) {
    record.drivePath = std::move(where.value.drivePath);
    record.hostPath = std::move(where.value.hostPath);
  }
}

UnusableReason DocumentScan::WhyNotFound(std::string_view entry) const {
  if (entry.find_first_not_of(' ') == std::string_view::npos) return UnusableReason::None;
  if (entry.size() > fs::kMaxPathLength) return UnusableReason::TooLong;
  // A pattern that matched nothing is simply absent.
  if (HasWildcard(entry)) return UnusableReason::None;
  if (fs_.FullDirectoryPath(entry).ok()) return UnusableReason::Directory;
  const fs::FsResult<std::uint64_t> length = fs_.FileLength(entry);
  if (length.ok()) return UnusableReason::Hidden;
  if (length.error == fs::FsError::NotAFile) return UnusableReason::Device;
  return UnusableReason::None;
}

void DocumentScan::Tell(WalkedEntry::Outcome outcome, fs::FsError error, std::uint64_t length) {
  EntryRecord& record = records_[static_cast<std::size_t>(iAll)];
  const std::string& entry = srcList[iAll];
  switch (outcome) {
    case WalkedEntry::Outcome::NotFound:
      if (explainNotFound_) record.reason = WhyNotFound(entry);
      break;
    case WalkedEntry::Outcome::DirectoryFailed:
      record.reason = UnusableReason::NoDirectory;
      break;
    case WalkedEntry::Outcome::FileFailed:
      if (error == fs::FsError::NotAFile) {
        record.reason = UnusableReason::Device;
      } else if (error == fs::FsError::InvalidName && HasWildcard(fileName)) {
        record.reason = UnusableReason::Wildcard;
      } else if (entry.size() > fs::kMaxPathLength) {
        record.reason = UnusableReason::TooLong;
      } else {
        record.reason = UnusableReason::Unreadable;
      }
      break;
    case WalkedEntry::Outcome::Read:
      record.read = true;
      break;
  }
  record.state = record.reason == UnusableReason::None ? EntryState::Absent : EntryState::Unusable;
  if (observer_ == nullptr) return;
  WalkedEntry walked;
  walked.slot = iAll;
  walked.entry = entry;
  walked.outcome = outcome;
  walked.error = error;
  walked.fileName = fileName;
  walked.length = length;
  observer_->OnEntryWalked(walked);
}

std::optional<std::string_view> DocumentScan::FoundName(int slot) {
  const std::string& entry = srcList[slot];
  if (EntryExists(entry)) return entry;
  if (fs::IsValidUtf8(entry)) return std::nullopt;
  // The entry's directory part is that of the file in which its reference stood, found
  // by the name that found that file; only the reference itself is read in the code page.
  const EntryRecord& record = records_[static_cast<std::size_t>(slot)];
  const int referrer = record.referrer;
  const std::size_t rawPrefix = referrer > 0 ? rawPrefixLength_[referrer] : 0;
  legacyName_ = referrer > 0 ? foundPrefix_[referrer] : std::string();
  legacyName_ += fs::DecodeLegacyBytes(std::string_view(entry).substr(rawPrefix), record.codePage);
  if (legacyName_ == entry || !EntryExists(legacyName_)) return std::nullopt;
  return legacyName_;
}

void DocumentScan::KeepEntryPrefix(std::string_view seekDir, int slot, std::string_view name) {
  const std::string& entry = srcList[slot];
  rawPrefixLength_[slot] = fullFilePath.size();
  foundPrefix_[slot] = fullFilePath;
  if (name.data() == entry.data()) return;
  // Names read in a code page are looked up decoded, but the references in the file
  // still extend the entry as the document holds it.
  EntrySplit original = SplitEntryText(seekDir, entry);
  iSL = original.iSL;
  fullFilePath = std::move(original.fullFilePath);
  rawPrefixLength_[slot] = fullFilePath.size();
}

DocumentScan::UsableFile DocumentScan::OpenUsable() const {
  // Only a file that can be both read and measured is walked, and the report counts only
  // walked files, so that every entry whose references were followed is counted, and no other.
  fs::FsResult<std::unique_ptr<fs::InputFile>> opened = fs_.OpenForReading(fileName);
  if (!opened) return {nullptr, 0, opened.error};
  const fs::FsResult<std::uint64_t> length = fs_.FileLength(fileName);
  if (!length) return {nullptr, 0, length.error};
  return {std::move(opened.value), length.value};
}

DocumentScan::UsableFile DocumentScan::TakeGivenDocument(const std::optional<fs::SeenFile>& seen) {
  if (!givenDocument_) return {};
  const GivenDocument given = *givenDocument_;
  givenDocument_.reset();
  if (!seen || seen->identity != given.identity || given.bytes.size() != given.identity.size) {
    return {};
  }
  return {std::make_unique<ReadPage>(given.bytes, given.identity, seen->hostPath),
          given.identity.size};
}

}  // namespace pagetally::scan
