// SPDX-License-Identifier: MIT
#include "scan/DocumentScan.h"

#include <functional>
#include <utility>

#include "platform/fs/LookupSession.h"
#include "scan/DeclaredCharset.h"
#include "scan/EntrySplit.h"

namespace pagetally::scan {

// Turns each reference of the file being walked into a candidate entry.
class DocumentScan::Collector final : public ReferenceSink {
 public:
  explicit Collector(DocumentScan& scan) : scan_(scan) {}
  bool WantsLineNumbers() const override { return scan_.countPositions_; }
  void OnReference(const Reference& found) override {
    if (found.link) return Link(found);
    if (found.external) return External(found);
    std::string_view reference = found.text;
    if (reference.size() > kCutReferenceLength) {
      if (reference.size() <= kLongReferenceBytes - scan_.longReferenceBytes_) {
        MemoryBudget::Hold& held = scan_.longReferencesHeld_;
        if (held.budget() != nullptr && !held.TryGrow(reference.size())) {
          throw OverBudget::LongReferences();
        }
        scan_.longReferenceBytes_ += reference.size();
      } else {
        reference = reference.substr(0, kCutReferenceLength);
      }
    }
    if (!scan_.Append(scan_.fullFilePath, reference)) return;
    EntryRecord& record = scan_.records_[static_cast<std::size_t>(scan_.iSrc)];
    record.referrer = scan_.iAll;
    record.referenceStart = scan_.fullFilePath.size();
    record.rule = found.rule;
    record.line = found.line;
    record.column = found.column;
    if (!found.written.empty()) record.written = found.written;
  }

 private:
  // Links are kept for the audit, up to a count that no real page reaches.
  void Link(const Reference& found) {
    if (scan_.links_.size() >= kLinkCapacity || found.external) return;
    scan_.links_.push_back({scan_.fullFilePath + std::string(found.text),
                            std::string(found.Written()), found.rule, scan_.iAll, found.line,
                            found.column, scan_.fullFilePath.size(), std::string()});
  }
  // An address off this disk is its own entry, whichever folder's file names it.
  void External(const Reference& found) {
    if (found.text.size() > kCutReferenceLength || !scan_.Append({}, found.text)) return;
    EntryRecord& record = scan_.records_[static_cast<std::size_t>(scan_.iSrc)];
    record.state = EntryState::External;
    record.referrer = scan_.iAll;
    record.rule = found.rule;
    record.line = found.line;
    record.column = found.column;
  }

  DocumentScan& scan_;
};

// SplitEntry for one entry, and seekDir current again when it goes: the entry's directory
// is current for exactly the life of this object.
class DocumentScan::InEntryDirectory {
 public:
  InEntryDirectory(DocumentScan& scan, std::string_view seekDir, std::string_view entry)
      : scan_(scan), seekDir_(seekDir), usable_(scan.SplitEntry(seekDir, entry)) {}
  InEntryDirectory(const InEntryDirectory&) = delete;
  InEntryDirectory& operator=(const InEntryDirectory&) = delete;
  ~InEntryDirectory() {
    // SplitEntry asks for a directory change exactly when the entry has a directory part.
    // Without one the entry was used from seekDir, and the change would only resolve
    // seekDir's path again, once per entry and phase.
    if (scan_.iSL > 1 && scan_.fs_.ChangeDirectory(seekDir_) != fs::FsError::None) {
      scan_.awayFromSeekDir_ = true;
    }
  }

  // Whether the entry's file may be used: its directory, if any, is current.
  explicit operator bool() const { return usable_; }

 private:
  DocumentScan& scan_;
  std::string_view seekDir_;
  bool usable_;
};

DocumentScan::DocumentScan(fs::FileSystem& fileSystem, ReferenceScanner& scanner,
                           std::size_t turnedAwayLimit)
    : fs_(fileSystem),
      scanner_(scanner),
      stored_(srcList.data()),
      turnedAwayHashes_(turnedAwayLimit) {}

void DocumentScan::ScanSize(std::string_view seekDir, std::string_view lang,
                            std::string_view document, ResultList& results) {
  // Every folder that the scan looks into is read once, however many entries name it.
  const fs::LookupSession session(fs_);
  seekDir_.assign(seekDir);
  Seed(document);
  Walk(seekDir, lang);
  givenDocument_.reset();
  Report(seekDir, lang, results);
  // The document is no other page's: a session that outlives this scan keeps what the
  // pages share, not every page it has seen.
  if (forgetsDocument_ && !awayFromSeekDir_) fs_.ForgetInSession(document);
}

void DocumentScan::Seed(std::string_view document) {
  ReleaseLongEntries();
  iSrc = 1;
  iAll = 0;
  srcList[1].assign(document);
  // The document's own name comes from the disk, whose names are UTF-8 or bytes.
  ResetKeepingBuffers(records_[1]);
  records_[1].entry = srcList[1];
  stored_.Clear();
  stored_.Add(1);
  links_.clear();
  walked_.reset();
  walkedSeen_.reset();
  turnedAwayHashes_.Clear();
  turnedAway = 0;
  turnedAwayPastLimit = false;
  longReferenceBytes_ = 0;
  awayFromSeekDir_ = false;
  readFiles_.Clear();
  if (observer_ != nullptr) observer_->OnSeeded(document);
}

bool DocumentScan::ReleaseLongEntries() {
  const bool released = longReferenceBytes_ > 0;
  if (released) {
    for (int slot = 2; slot <= iSrc; ++slot) {
      if (srcList[slot].capacity() <= kCutReferenceLength) continue;
      std::string().swap(srcList[slot]);
      records_[static_cast<std::size_t>(slot)].entry = srcList[slot];
    }
    longReferenceBytes_ = 0;
  }
  longReferencesHeld_.Shrink(longReferencesHeld_.bytes());
  return released;
}

bool DocumentScan::Append(std::string_view prefix, std::string_view reference) {
  std::size_t free = 0;
  if (stored_.Contains(prefix, reference, &free)) return false;
  if (iSrc == kWorkListCapacity) {
    // Past the limit the count no longer changes: the text need not be hashed.
    if (turnedAwayHashes_.exceeded()) return false;
    std::string_view candidate = reference;
    if (!prefix.empty()) {
      candidate_.assign(prefix);
      candidate_.append(reference);
      candidate = candidate_;
    }
    turnedAwayHashes_.Add(std::hash<std::string_view>{}(candidate));
    turnedAway = turnedAwayHashes_.count();
    turnedAwayPastLimit = turnedAwayHashes_.exceeded();
    return false;
  }
  ++iSrc;
  // The slot's texts keep their buffers from the last scan: a site's pages fill the same
  // slots page after page.
  srcList[iSrc].assign(prefix);
  srcList[iSrc].append(reference);
  stored_.AddAt(free, iSrc);
  EntryRecord& record = records_[static_cast<std::size_t>(iSrc)];
  ResetKeepingBuffers(record);
  record.entry = srcList[iSrc];
  return true;
}

void DocumentScan::Walk(std::string_view seekDir, std::string_view lang) {
  Collector collector(*this);
  // iSrc grows while the walk runs; each test sees the count of that moment.
  while (iAll < iSrc) {
    ++iAll;
    if (records_[static_cast<std::size_t>(iAll)].state == EntryState::External) continue;
    if (!AtSeekDir(seekDir)) {
      Tell(WalkedEntry::Outcome::DirectoryFailed);
      continue;
    }
    if (WalkAsOther(seekDir, lang, collector)) continue;
    const std::optional<std::string_view> name = FoundName(iAll);
    if (!name) {
      Tell(WalkedEntry::Outcome::NotFound);
      continue;
    }
    const InEntryDirectory inDirectory(*this, seekDir, *name);
    if (!inDirectory) {
      Tell(WalkedEntry::Outcome::DirectoryFailed);
      continue;
    }
    const int firstFound = iSrc + 1;
    const std::size_t firstLink = links_.size();
    const ScannedFile scanned = FileOfEntry(seekDir, *name);
    std::string declared;
    std::uint64_t length = 0;
    // A file whose bytes this scan, or another of its run, has read already is neither
    // opened nor read again: what the session's look saw identifies those bytes.
    const std::optional<fs::SeenFile> seen = fs_.SeenInSession(fileName);
    if (const KeptReferences* known =
            seen ? readFiles_.Known(seen->identity, scanned, scanner_, collector) : nullptr) {
      length = seen->identity.size;
      NoteLocation(*seen);
      Tell(WalkedEntry::Outcome::Read, fs::FsError::None, length);
      known->GiveTo(collector);
      declared = known->declaredCharset;
    } else {
      UsableFile file = iAll == 1 ? TakeGivenDocument(seen) : UsableFile{};
      if (!file.file) file = OpenUsable();
      if (!file.file) {
        Tell(WalkedEntry::Outcome::FileFailed, file.error);
        continue;
      }
      length = file.length;
      NoteLocation(file.file->HostPath());
      Tell(WalkedEntry::Outcome::Read, fs::FsError::None, length);
      // The document itself is no other page's.
      declared = readFiles_.Read(*file.file, scanned, scanner_, collector, iAll > 1);
    }
    if (seen) {
      walkedSeen_.set(static_cast<std::size_t>(iAll));
      walkedIdentity_[static_cast<std::size_t>(iAll)] = seen->identity;
    }
    FinishWalked(firstFound, firstLink, declared, length, lang);
  }
}

ScannedFile DocumentScan::FileOfEntry(std::string_view seekDir, std::string_view name) {
  KeepEntryPrefix(seekDir, iAll, name);
  EntryRecord& record = records_[static_cast<std::size_t>(iAll)];
  record.foundThroughCodePage = name.data() != srcList[iAll].data();
  ScannedFile scanned{fileName, record.rule, fullFilePath, fullFilePath};
  std::string& addressFolder = addressFolder_[static_cast<std::size_t>(iAll)];
  addressFolder = record.referrer > 0 && scanner_.IsIncluded(scanned)
                      ? addressFolder_[static_cast<std::size_t>(record.referrer)]
                      : fullFilePath;
  scanned.addressFolder = addressFolder;
  return scanned;
}

void DocumentScan::FinishWalked(int firstFound, std::size_t firstLink, std::string_view declared,
                                std::uint64_t length, std::string_view lang) {
  walked_.set(static_cast<std::size_t>(iAll));
  walkedLength_[static_cast<std::size_t>(iAll)] = length;
  const std::string& codePage = nameCodePage_.empty() ? CodePageFor(declared, lang) : nameCodePage_;
  for (int found = firstFound; found <= iSrc; ++found) {
    records_[static_cast<std::size_t>(found)].codePage = codePage;
  }
  for (std::size_t link = firstLink; link < links_.size(); ++link) {
    links_[link].codePage = codePage;
  }
}

bool DocumentScan::WalkAsOther(std::string_view seekDir, std::string_view lang,
                               Collector& collector) {
  // The document comes from the bytes given for it.
  if (other_ == nullptr || iAll == 1 || other_->seekDir_ != seekDir) return false;
  const std::string& entry = srcList[iAll];
  const auto theirs = static_cast<std::size_t>(other_->stored_.SlotOf(entry));
  // The same text from the same folder, found as it stands and used: in the same session
  // this walk's search, directory change and look would see the same file.
  if (theirs == 0 || !other_->walkedSeen_.test(theirs) ||
      other_->records_[theirs].foundThroughCodePage ||
      other_->records_[theirs].state != EntryState::Found) {
    return false;
  }
  SplitEntryFields(seekDir, entry);
  const int firstFound = iSrc + 1;
  const std::size_t firstLink = links_.size();
  const ScannedFile scanned = FileOfEntry(seekDir, entry);
  const fs::FileIdentity& identity = other_->walkedIdentity_[theirs];
  const KeptReferences* known = readFiles_.Known(identity, scanned, scanner_, collector);
  if (known == nullptr) return false;
  EntryRecord& record = records_[static_cast<std::size_t>(iAll)];
  record.drivePath.assign(other_->records_[theirs].drivePath);
  record.hostPath.assign(other_->records_[theirs].hostPath);
  Tell(WalkedEntry::Outcome::Read, fs::FsError::None, identity.size);
  known->GiveTo(collector);
  walkedSeen_.set(static_cast<std::size_t>(iAll));
  walkedIdentity_[static_cast<std::size_t>(iAll)] = identity;
  FinishWalked(firstFound, firstLink, known->declaredCharset, identity.size, lang);
  return true;
}

const std::string& DocumentScan::CodePageFor(std::string_view declared, std::string_view lang) {
  // Nearly every file of a site declares what the one before declared, mostly nothing.
  if (!codePageOf_ || codePageOf_->declared != declared || codePageOf_->lang != lang) {
    codePageOf_ = {std::string(declared), std::string(lang), CodePageForNames(declared, lang)};
  }
  return codePageOf_->codePage;
}

}  // namespace pagetally::scan
